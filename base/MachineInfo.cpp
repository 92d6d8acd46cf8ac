/*
 * Gathers facts about the machine and the program, each function standing alone with no shared
 * state. It covers product texts from build-time macros, paper codes turned into 96-dpi pixel
 * sizes, the host's first IPv4 address, an id from the root file system, the OS name, the machine
 * id file, a random id text and the disabling of child widgets. Failures give false or an empty
 * text. GetPrinterPageSize takes its sizes from PageSizeFromPaperCode.
 */
#include "base/MachineInfo.h"

#include <QFile>
#include <QObject>
#include <QSizeF>
#include <QSysInfo>
#include <QUuid>
#include <QVariant>
#include <cmath>

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/types.h>
#include <unistd.h>

// Both texts are macros fixed at build time, so nothing here can fail.
bool GetProductNameAndVersion(QString& name, QString& version) {
  name = QString::fromUtf8(NODRIX_PRODUCT_NAME);
  version = QString::fromUtf8(NODRIX_PRODUCT_VERSION);
  return true;
}

bool PageSizeFromPaperCode(int paperCode, QPageSize& size) {
  QPageSize::PageSizeId id;
  // Codes that share a size fall through to one case; an unlisted code such as 19 returns false
  // before `size` is touched.
  switch (paperCode) {
    case 1:
    case 2:
    case 18:
      id = QPageSize::Letter;
      break;  // letter, letter small, note
    case 3:
    case 17:
      id = QPageSize::Tabloid;
      break;  // tabloid, 11 x 17
    case 4:
      id = QPageSize::Ledger;
      break;
    case 5:
      id = QPageSize::Legal;
      break;
    case 6:
      id = QPageSize::Statement;
      break;
    case 7:
      id = QPageSize::ExecutiveStandard;
      break;
    case 8:
      id = QPageSize::A3;
      break;
    case 9:
    case 10:
      id = QPageSize::A4;
      break;  // A4, A4 small
    case 11:
      id = QPageSize::A5;
      break;
    case 12:
      id = QPageSize::JisB4;
      break;
    case 13:
      id = QPageSize::JisB5;
      break;
    case 14:
      id = QPageSize::FanFoldGermanLegal;
      break;  // folio 8.5 x 13 in
    case 15:
      id = QPageSize::Quarto;
      break;
    case 16:
      id = QPageSize::Imperial10x14;
      break;
    case 20:
      id = QPageSize::Comm10E;
      break;
    case 27:
      id = QPageSize::DLE;
      break;
    case 28:
      id = QPageSize::C5E;
      break;
    case 66:
      id = QPageSize::A2;
      break;
    case 70:
      id = QPageSize::A6;
      break;
    default:
      return false;
  }
  size = QPageSize(id);
  return true;
}

bool GetPrinterPageSize(int paperCode, int orientation, int& width, int& height) {
  QPageSize page;
  if (!PageSizeFromPaperCode(paperCode, page)) return false;
  const QSizeF mm = page.size(QPageSize::Millimeter);
  // Truncated like the integer multiply-then-divide of device units; the small bias keeps an
  // exact inch size (8.5 in = 816 px) from falling one short through rounding of millimetres.
  const int w = static_cast<int>(std::floor(mm.width() * 96.0 / 25.4 + 1e-6));
  const int h = static_cast<int>(std::floor(mm.height() * 96.0 / 25.4 + 1e-6));
  // Only orientation 2 swaps the sides: A4 (210 x 297 mm) gives 793 x 1122 in portrait and 1122 x
  // 793 in landscape.
  const bool landscape = orientation == 2;
  width = landscape ? h : w;
  height = landscape ? w : h;
  return true;
}

QString GetLocalIpAddress() {
  char name[256] = {};
  // Passing one byte less than the buffer keeps its last byte zero, so the name stays terminated
  // even when gethostname truncates it.
  if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return {};
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* result = nullptr;
  if (getaddrinfo(name, nullptr, &hints, &result) != 0 || !result) return {};
  QString text;
  for (addrinfo* ai = result; ai; ai = ai->ai_next) {
    if (ai->ai_family != AF_INET || !ai->ai_addr) continue;
    char buffer[INET_ADDRSTRLEN] = {};
    const auto* in = reinterpret_cast<const sockaddr_in*>(ai->ai_addr);
    if (inet_ntop(AF_INET, &in->sin_addr, buffer, sizeof buffer)) {
      text = QString::fromLatin1(buffer);
      break;
    }
  }
  // Reached on every path after getaddrinfo succeeds, including when no address converts and the
  // text stays empty.
  freeaddrinfo(result);
  return text;
}

QString GetVolumeClientId() {
  std::uint32_t id = 0;
  struct statvfs vfs {};
  // The file system id is cut to its low 32 bits; when statvfs fails or gives 0, the device number
  // of / is used instead.
  if (statvfs("/", &vfs) == 0) id = static_cast<std::uint32_t>(vfs.f_fsid);
  if (id == 0) {
    struct stat st {};
    if (stat("/", &st) != 0) return {};
    id = static_cast<std::uint32_t>(st.st_dev);
  }
  // The result is '1' followed by at least four hex digits, at most nine characters in all for a
  // full 32-bit value.
  return QString::asprintf("1%04x", id ^ 0x6B2D91C7u);
}

QByteArray GetOsName() { return QSysInfo::prettyProductName().toUtf8(); }

QString GetMachineGuid() {
  for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
    QFile file(QString::fromLatin1(path));
    if (file.open(QIODevice::ReadOnly)) return QString::fromLatin1(file.read(1000)).trimmed();
  }
  return {};
}

QString NewGuidText() {
  const QUuid u = QUuid::createUuid();
  QString text;
  // data4 holds eight bytes, each padded to four digits, so the text is always 32 characters long.
  for (const uchar byte : u.data4) text += QString::asprintf("%04x", byte);
  return text;
}

void DisableChildWindows(QObject* window) {
  if (!window) return;
  // Widgets are reached through their "enabled" property, so the model needs no widget module.
  for (QObject* child : window->findChildren<QObject*>())
    if (child->isWidgetType()) child->setProperty("enabled", false);
}
