/*
 * Builds the online manual's addresses from the configured manual URL.
 */
#include "app/frame/HelpAddress.h"

#include "app/config/AppConfig.h"
#include "base/TextConv.h"

namespace help {

QByteArray ManualRoot() { return QByteArray(appconfig::kOperationManualUrl) + "/"; }

QString QuestionPlaceholder() { return QString::fromUtf8("输入问题关键词"); }

QByteArray QuestionAddress(const QString& question) {
  QByteArray address = QByteArray(appconfig::kOperationManualUrl) + "/index.html";
  // An empty box, or one that still shows the placeholder, gives the bare index page.
  if (!question.isEmpty() && question != QuestionPlaceholder())
    address += "?search=" + UrlEncode(WideToUtf8(question));
  return address;
}

}  // namespace help
