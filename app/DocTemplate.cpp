/*
 * Keeps the template's strings as one newline-separated text and derives both the single fields
 * and the file dialog filter from it.
 */
#include "app/DocTemplate.h"

#include <QStringList>

#include "app/config/AppTexts.h"

CDocTemplate::CDocTemplate() : strings_(QString::fromUtf8(kDocStrings)) {}

QString CDocTemplate::GetDocString(DocStringIndex index) const {
  const QStringList fields = strings_.split(QLatin1Char('\n'));
  // The text is split anew on each call; an index past the last field gives the empty text.
  return index < fields.size() ? fields.at(index) : QString();
}

QString CDocTemplate::FileDialogFilter() const {
  QString name = GetDocString(filterName);
  const qsizetype paren = name.indexOf(QLatin1Char('('));
  // Example: filter name "Plans (*.ndx)" with extensions ".ndx;.pet" gives "Plans (*.ndx *.pet)".
  if (paren >= 0) name.truncate(paren);
  QStringList patterns;
  for (const QString& ext : GetDocString(filterExt).split(QLatin1Char(';'), Qt::SkipEmptyParts))
    patterns << QLatin1Char('*') + ext.trimmed();
  return name.trimmed() + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}
