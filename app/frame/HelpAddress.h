// The addresses of the online manual: its root, and the page the question box searches.
#pragma once

#include <QByteArray>
#include <QString>

namespace help {

// The root of the online manual (ends in "/").
QByteArray ManualRoot();

// The manual's index page, with "?search=" and the question as percent-encoded UTF-8 when the
// question is not empty. The placeholder counts as no question.
QByteArray QuestionAddress(const QString& question);

// The text the question box shows while it holds no question.
QString QuestionPlaceholder();

}  // namespace help
