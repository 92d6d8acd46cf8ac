/*
 * Serves the automation objects on a D-Bus connection as one virtual object that takes every call
 * under the factory path and routes it by path: the factory path goes to HandleFactory, and an
 * export's path goes to HandleExport, which runs the call on that export's CCOMExport. Exports
 * live in a list of shared entries along with their creator's unique name. A service watcher
 * follows those names so that DropExports removes a creator's exports when it leaves. Serve must
 * come first: it registers the object and starts the watcher and the link timer. Shutdown answers
 * held Show calls, clears the list and unregisters, and reply sizes are checked through
 * BusCarries, which keeps two bounds and probes the bus between them.
 */
#include "automation/ExportBus.h"

#include <QDBusObjectPath>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <utility>

#include "automation/AutomationHost.h"
#include "automation/ComExport.h"
#include "base/ShellServices.h"
#include "base/WinTypes.h"

struct CAutomationBus::Export {
  QString path;
  QString creator;  // the unique name of the connection that made it; empty when detached
  // The export's automation object, owned by the entry and destroyed with the last shared pointer
  // to that entry.
  std::unique_ptr<CCOMExport> object;
};

namespace {

// One argument of a bus method: its name, its D-Bus type code, and whether it is returned rather
// than passed in.
struct MethodArg {
  const char* name;
  const char* type;
  bool out;
};
struct Method {
  const char* name;
  std::vector<MethodArg> args;
};

// Built once on first use; the order here is the order of the methods in the introspection data.
const std::vector<Method>& FactoryMethods() {
  static const std::vector<Method> methods = {
      {"CreateExport", {{"export", "o", true}}},
      {"CreateDetachedExport", {{"export", "o", true}}},
      {"Release", {{"export", "o", false}}},
  };
  return methods;
}

// The in-arguments of each entry, in order, form the signature a call must carry, e.g. "iu" for
// SetRealStartTime.
const std::vector<Method>& ExportMethods() {
  static const std::vector<Method> methods = {
      {"Show",
       {{"waitClose", "b", false},
        {"readOnly", "b", false},
        {"canOpen", "b", false},
        {"canNew", "b", false}}},
      {"LoadPertFile", {{"pathName", "s", false}}},
      {"GetAllJobs", {{"jobJSON", "s", true}}},
      {"GetAllVacationArray", {{"vacaJSON", "s", true}}},
      {"GetVacationArray",
       {{"startTime", "u", false}, {"endTime", "u", false}, {"vacaJSON", "s", true}}},
      {"IsVacation", {{"oneDate", "u", false}, {"vacation", "b", true}}},
      {"GetProjectStartTime", {{"startTime", "u", true}}},
      {"GetProjectEndTime", {{"endTime", "u", true}}},
      {"SetRealStartTime",
       {{"jobID", "i", false}, {"startTime", "u", false}, {"result", "i", true}}},
      {"SetRealEndTime", {{"jobID", "i", false}, {"endTime", "u", false}, {"result", "i", true}}},
      {"LoadResource", {{"srcJSON", "s", false}}},
      {"SaveDocument", {}},
      {"CloseDocument", {{"save", "b", false}}},
  };
  return methods;
}

// Linear search by member name; null when the name is not a method of this interface, which the
// callers turn into an unhandled message.
const Method* FindMethod(const std::vector<Method>& methods, const QString& name) {
  for (const Method& method : methods)
    if (name == QLatin1String(method.name)) return &method;
  return nullptr;
}

// Concatenates the types of the in-arguments only: for GetVacationArray the two "u" give "uu" and
// the out "s" is left out.
QString InSignature(const Method& method) {
  QString signature;
  for (const MethodArg& arg : method.args)
    if (!arg.out) signature += QLatin1String(arg.type);
  return signature;
}

// Emits one interface element listing each method and each of its arguments with their direction,
// in table order.
QString InterfaceXml(const QString& name, const std::vector<Method>& methods) {
  QString xml = QStringLiteral("  <interface name=\"%1\">\n").arg(name);
  for (const Method& method : methods) {
    xml += QStringLiteral("    <method name=\"%1\">\n").arg(QLatin1String(method.name));
    for (const MethodArg& arg : method.args)
      xml += QStringLiteral("      <arg name=\"%1\" type=\"%2\" direction=\"%3\"/>\n")
                 .arg(QLatin1String(arg.name), QLatin1String(arg.type),
                      arg.out ? QStringLiteral("out") : QStringLiteral("in"));
    xml += QStringLiteral("    </method>\n");
  }
  return xml + QStringLiteral("  </interface>\n");
}

// Turns a dotted bus name into an object path by prefixing a slash and replacing each dot, e.g.
// "org.example.App" gives "/org/example/App".
QString PathOfName(const QString& busName) {
  return QLatin1Char('/') + QString(busName).replace(QLatin1Char('.'), QLatin1Char('/'));
}

// While a call of an embedded start runs, the message boxes of the plan go nowhere: what they
// would have said is kept for the caller's error, and each is answered with its default button.
class CallerPrompt final : public IUserPrompt {
 public:
  // The previous prompt is saved even when inactive, but only an active instance installs itself
  // and restores that prompt in its destructor, so instances must be destroyed in reverse order of
  // creation.
  explicit CallerPrompt(bool active) : previous_(&ShellServices::Prompt()), active_(active) {
    if (active_) ShellServices::SetPrompt(this);
  }
  ~CallerPrompt() override {
    if (active_) ShellServices::SetPrompt(previous_);
  }
  CallerPrompt(const CallerPrompt&) = delete;
  CallerPrompt& operator=(const CallerPrompt&) = delete;

  int MessageBox(const QString& text, unsigned type) override {
    texts_ << text.trimmed();
    // The low four bits of the type select the buttons: a yes/no or yes/no/cancel box is answered
    // No, any other OK, and its text is kept either way.
    switch (type & 0xF) {
      case win::MB_YESNO:
      case win::MB_YESNOCANCEL:
        return win::IDNO;
      default:
        return win::IDOK;
    }
  }
  QString AskSaveFileName(const QString&) override { return {}; }
  bool IsMainWindowVisible() const override { return false; }
  // A password request is never granted; it is recorded so that the caller's error names it.
  PasswordAccess AskPassword(int, const PasswordCheck&) override {
    texts_ << QStringLiteral("the plan is protected by a password");
    return PasswordAccess::kRefused;
  }
  // The reason with what the boxes would have said.
  QString Explain(const QString& reason) const {
    // With no recorded texts the reason comes back unchanged; reason "cannot open" with texts
    // "File missing" and "Retry?" gives "cannot open: File missing / Retry?".
    return texts_.isEmpty() ? reason
                            : reason + QStringLiteral(": ") + texts_.join(QStringLiteral(" / "));
  }

 private:
  IUserPrompt* previous_;
  bool active_;
  QStringList texts_;
};

// The bytes a message with these arguments takes on the bus, its header included: a text counts
// in UTF-8, as the bus carries it.
qint64 MessageBytes(const QVariantList& args) {
  constexpr qint64 kHeaderAllowance = 4096;  // path, names, serials and signature
  qint64 bytes = kHeaderAllowance;
  for (const QVariant& arg : args) {
    bytes += 8;  // length or value, with its alignment
    // Only text arguments add their content; a bool, int or uint counts just the fixed 8.
    if (arg.typeId() != QMetaType::QString) continue;
    const QString text = arg.toString();
    for (const QChar c : text) {
      const char16_t u = c.unicode();
      // UTF-8 length per UTF-16 unit: under 0x80 one byte, under 0x800 two, otherwise three, and
      // each half of a surrogate pair counts two, so a pair counts the four bytes of its
      // character. Example: one argument "aé" gives 4096 + 8 + 1 + 2 = 4107.
      bytes += u < 0x80 ? 1 : u < 0x800 || QChar::isSurrogate(u) ? 2 : 3;
    }
  }
  return bytes;
}

// Answers a call whose arguments do not match the method's with InvalidArgs; true when it did.
bool RefuseWrongArguments(const Method& method, const QDBusMessage& message,
                          const QDBusConnection& bus) {
  // The whole signature must match exactly, so a missing, extra or wrongly typed argument is
  // refused before any argument is read.
  if (message.signature() == InSignature(method)) return false;
  bus.send(message.createErrorReply(
      QDBusError::InvalidArgs,
      QStringLiteral("expected the arguments \"%1\"").arg(InSignature(method))));
  return true;
}

}  // namespace

CAutomationBus::CAutomationBus(IAutomationHost& host, QString busName, bool embedded)
    : host_(host),
      bus_name_(std::move(busName)),
      factory_path_(PathOfName(bus_name_)),
      embedded_(embedded),
      bus_(QString()) {}

CAutomationBus::~CAutomationBus() { Shutdown(); }

QString CAutomationBus::ErrorName(const char* name) const {
  return bus_name_ + QStringLiteral(".Error.") + QLatin1String(name);
}

bool CAutomationBus::Serve(const QDBusConnection& bus, const QString& address) {
  // A second Serve while serving, or one with a disconnected bus, changes nothing.
  if (served_ || !bus.isConnected()) return false;
  bus_ = bus;
  address_ = address;
  // SubPath delivers calls for the factory path and every path below it, so exports need no
  // registration of their own.
  if (!bus_.registerVirtualObject(factory_path_, this, QDBusConnection::SubPath)) return false;
  // Starts with no watched name; CreateExport adds each creator and OnCreatorLeft removes it.
  watcher_ = std::make_unique<QDBusServiceWatcher>(QString(), bus_,
                                                   QDBusServiceWatcher::WatchForUnregistration);
  connect(watcher_.get(), &QDBusServiceWatcher::serviceUnregistered, this,
          &CAutomationBus::OnCreatorLeft);
  served_ = true;
  // An interval already set through SetLinkCheckInterval is kept; only the unset zero gets the
  // default.
  if (link_check_.interval() == 0) link_check_.setInterval(kLinkCheckMs);
  // UniqueConnection keeps a Serve after Shutdown from connecting the timer a second time, which
  // would run CheckLink twice per tick.
  connect(&link_check_, &QTimer::timeout, this, &CAutomationBus::CheckLink, Qt::UniqueConnection);
  link_check_.start();
  return true;
}

void CAutomationBus::CheckLink() {
  if (!served_ || bus_.isConnected()) return;
  // Stopping the timer makes busLost fire only once for a lost connection.
  link_check_.stop();
  emit busLost();
}

bool CAutomationBus::BusCarries(qint64 bytes) {
  // carried_ and refused_ bound the unknown range: any size up to carried_ goes and any from
  // refused_ up does not, so only a size between them is decided here, and the result narrows the
  // range.
  if (bytes <= carried_) return true;
  if (bytes >= refused_) return false;
  // Without an address the default limit decides: 2 MiB moves carried_ to 2 MiB, 40 MiB moves
  // refused_ to 40 MiB, and a later 50 MiB is refused without a test.
  const bool carried = address_.isEmpty() ? bytes <= kDefaultBusLimit : TrySize(bytes);
  if (carried)
    carried_ = bytes;
  else
    refused_ = bytes;
  return carried;
}

bool CAutomationBus::TrySize(qint64 bytes) {
  // A message of the size to the bus itself, which answers a call with arguments it does not
  // take with InvalidArgs, and drops the connection of one larger than it carries.
  const QString name = QStringLiteral("nodrix-size-try-%1").arg(++probes_);
  bool carried = false;
  {
    QDBusConnection probe = QDBusConnection::connectToBus(address_, name);
    if (probe.isConnected()) {
      QDBusMessage call = QDBusMessage::createMethodCall(
          QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
          QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId"));
      // GetId takes no arguments, so a message that arrives whole is answered with InvalidArgs; a
      // reply or that error means the size went, while any other error or a timeout means it did
      // not.
      call << QByteArray(static_cast<qsizetype>(bytes), '\0');
      const QDBusMessage answer = probe.call(call, QDBus::Block, 30000);
      carried = answer.type() == QDBusMessage::ReplyMessage ||
                (answer.type() == QDBusMessage::ErrorMessage &&
                 answer.errorName() == QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"));
    }
  }
  // The local handle has already left its scope above, so this releases the named connection
  // completely.
  QDBusConnection::disconnectFromBus(name);
  return carried;
}

void CAutomationBus::Shutdown() {
  // Held Show calls are answered before the exports go; clearing the list directly emits no
  // lastExportGone.
  link_check_.stop();
  AnswerHeldShows();
  exports_.clear();
  // A second call, as from the destructor after an explicit Shutdown, stops here.
  if (!served_) return;
  served_ = false;
  watcher_.reset();
  bus_.unregisterObject(factory_path_, QDBusConnection::UnregisterTree);
  // The answers go out before the program ends: a call to the bus returns after everything sent
  // before it.
  if (bus_.isConnected())
    bus_.call(QDBusMessage::createMethodCall(
                  QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                  QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")),
              QDBus::Block, 2000);
}

CCOMExport* CAutomationBus::ExportAt(const QString& path) const {
  for (const auto& entry : exports_)
    if (entry->path == path) return entry->object.get();
  return nullptr;
}

QString CAutomationBus::IntrospectionXml(const QString& busName) {
  return QStringLiteral(
             "<!DOCTYPE node PUBLIC \"-//freedesktop//DTD D-BUS Object Introspection 1.0//EN\"\n"
             " \"http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd\">\n<node>\n") +
         InterfaceXml(busName + QStringLiteral(".Factory"), FactoryMethods()) +
         InterfaceXml(busName + QStringLiteral(".Export"), ExportMethods()) +
         QStringLiteral("</node>\n");
}

QString CAutomationBus::introspect(const QString& path) const {
  // Export paths are this root plus "/" and a number, so mid(size + 1) leaves the child name, e.g.
  // "3".
  const QString exportsRoot = factory_path_ + QStringLiteral("/Export");
  if (path == factory_path_) {
    QString xml = InterfaceXml(FactoryInterface(), FactoryMethods());
    // The Export child node is listed only while at least one export exists.
    if (!exports_.empty()) xml += QStringLiteral("  <node name=\"Export\"/>\n");
    return xml;
  }
  if (path == exportsRoot) {
    QString xml;
    for (const auto& entry : exports_)
      xml += QStringLiteral("  <node name=\"%1\"/>\n").arg(entry->path.mid(exportsRoot.size() + 1));
    return xml;
  }
  if (ExportAt(path)) return InterfaceXml(ExportInterface(), ExportMethods());
  // Any other path is unknown and gets no introspection data.
  return QString();
}

bool CAutomationBus::handleMessage(const QDBusMessage& message, const QDBusConnection& bus) {
  if (message.type() != QDBusMessage::MethodCallMessage) return false;
  if (message.path() == factory_path_) {
    // A call on another interface is left unhandled; an empty interface is taken as the factory
    // one.
    if (!message.interface().isEmpty() && message.interface() != FactoryInterface()) return false;
    return HandleFactory(message, bus);
  }
  const auto it = std::find_if(exports_.begin(), exports_.end(),
                               [&](const auto& entry) { return entry->path == message.path(); });
  // Any path under the factory that is not an export, including the Export root itself, is
  // answered UnknownObject.
  if (it == exports_.end()) {
    bus.send(message.createErrorReply(QDBusError::UnknownObject,
                                      QStringLiteral("no automation object at ") + message.path()));
    return true;
  }
  if (!message.interface().isEmpty() && message.interface() != ExportInterface()) return false;
  // The copy keeps the entry alive if DropExports removes it from the list while the call runs.
  const std::shared_ptr<Export> entry = *it;
  return HandleExport(*entry, message, bus);
}

bool CAutomationBus::HandleFactory(const QDBusMessage& message, const QDBusConnection& bus) {
  const Method* method = FindMethod(FactoryMethods(), message.member());
  if (!method) return false;
  if (RefuseWrongArguments(*method, message, bus)) return true;
  const QString member = message.member();
  if (member == QLatin1String("Release")) {
    // Release has a single "o" argument, already checked by the signature test above.
    const QString path = message.arguments().value(0).value<QDBusObjectPath>().path();
    const auto it = std::find_if(exports_.begin(), exports_.end(),
                                 [&](const auto& entry) { return entry->path == path; });
    if (it == exports_.end()) {
      bus.send(message.createErrorReply(ErrorName("Failed"),
                                        QStringLiteral("no automation object at ") + path));
      return true;
    }
    // An export with a creator may be released only by that connection; a detached one may be
    // released by any connection.
    if (!(*it)->creator.isEmpty() && (*it)->creator != message.service()) {
      bus.send(message.createErrorReply(
          ErrorName("Failed"), QStringLiteral("the automation object belongs to another client")));
      return true;
    }
    // The reply goes before DropExports so that it precedes the answers to Show calls held on this
    // export.
    bus.send(message.createReply());
    DropExports([&](const Export& entry) { return entry.path == path; });
    return true;
  }
  // Only the two create methods reach this check, so Release still works at the limit.
  if (ExportCount() >= kMaxExports) {
    bus.send(message.createErrorReply(ErrorName("Failed"),
                                      QStringLiteral("too many automation objects")));
    return true;
  }
  const bool detached = member == QLatin1String("CreateDetachedExport");
  // A detached export gets an empty creator, which no watch follows and no leaving connection
  // matches.
  const QString path = CreateExport(detached ? QString() : message.service());
  bus.send(message.createReply(QVariant::fromValue(QDBusObjectPath(path))));
  return true;
}

QString CAutomationBus::CreateExport(const QString& creator) {
  auto entry = std::make_shared<Export>();
  // Numbers only grow, so a released path is never given to a later export.
  entry->path = factory_path_ + QStringLiteral("/Export/") + QString::number(next_number_++);
  entry->creator = creator;
  entry->object = std::make_unique<CCOMExport>(host_);
  // Watched before the answer goes: the creator cannot leave before the bus has the watch.
  if (!creator.isEmpty() && watcher_) watcher_->addWatchedService(creator);
  exports_.push_back(std::move(entry));
  return exports_.back()->path;
}

bool CAutomationBus::HandleExport(Export& entry, const QDBusMessage& message,
                                  const QDBusConnection& bus) {
  const Method* method = FindMethod(ExportMethods(), message.member());
  if (!method) return false;
  if (RefuseWrongArguments(*method, message, bus)) return true;
  const QVariantList args = message.arguments();
  const QString member = message.member();
  CCOMExport& object = *entry.object;
  ExportStatus status;
  QVariantList out;
  bool holdAnswer = false;
  {
    // Installed only when embedded, and restored when this block ends, before any reply is sent.
    CallerPrompt prompt(embedded_);
    if (member == QLatin1String("Show")) {
      status = object.Show();
      // The reply is held only for a successful Show with waitClose true while the main window is
      // visible; otherwise it goes at once.
      holdAnswer = status.Ok() && args.value(0).toBool() && host_.IsMainWindowVisible();
    } else if (member == QLatin1String("LoadPertFile")) {
      status = object.LoadPertFile(args.value(0).toString());
    } else if (member == QLatin1String("GetAllJobs") ||
               member == QLatin1String("GetAllVacationArray")) {
      QString json;
      status = member == QLatin1String("GetAllJobs") ? object.GetAllJobs(json)
                                                     : object.GetAllVacationArray(json);
      out << json;
    } else if (member == QLatin1String("GetVacationArray")) {
      QString json;
      status = object.GetVacationArray(args.value(0).toUInt(), args.value(1).toUInt(), json);
      out << json;
    } else if (member == QLatin1String("IsVacation")) {
      bool vacation = false;
      status = object.IsVacation(args.value(0).toUInt(), vacation);
      out << vacation;
    } else if (member == QLatin1String("GetProjectStartTime") ||
               member == QLatin1String("GetProjectEndTime")) {
      std::uint32_t time = 0;
      status = member == QLatin1String("GetProjectStartTime") ? object.GetProjectStartTime(time)
                                                              : object.GetProjectEndTime(time);
      out << QVariant::fromValue(uint{time});
    } else if (member == QLatin1String("SetRealStartTime") ||
               member == QLatin1String("SetRealEndTime")) {
      const int id = args.value(0).toInt();
      const std::uint32_t time = args.value(1).toUInt();
      status = member == QLatin1String("SetRealStartTime") ? object.SetRealStartTime(id, time)
                                                           : object.SetRealEndTime(id, time);
      out << 0;
    } else if (member == QLatin1String("LoadResource")) {
      status = object.LoadResource(args.value(0).toString());
    } else if (member == QLatin1String("SaveDocument")) {
      status = object.SaveDocument();
    } else if (member == QLatin1String("CloseDocument")) {
      status = object.CloseDocument(args.value(0).toBool());
    }
    // The collected box texts are added to a failure's reason only.
    if (!status.Ok()) status.reason = prompt.Explain(status.reason);
  }
  if (!status.Ok()) {
    static constexpr struct {
      ExportFault fault;
      const char* name;
    } kNames[] = {{ExportFault::kNoSuchWork, "NoSuchWork"},
                  {ExportFault::kTimeTooLate, "TimeTooLate"},
                  {ExportFault::kTimeTooEarly, "TimeTooEarly"},
                  {ExportFault::kNoDocument, "NoDocument"},
                  {ExportFault::kProgressFailed, "ProgressFailed"},
                  {ExportFault::kFinishBeforeStart, "FinishBeforeStart"}};
    // A fault found in the table gets its own error name and a message starting with its numeric
    // code; any other fault becomes Failed with the bare reason.
    for (const auto& name : kNames) {
      if (name.fault != status.fault) continue;
      bus.send(message.createErrorReply(
          ErrorName(name.name),
          QString::number(static_cast<int>(status.fault)) + QStringLiteral(": ") + status.reason));
      return true;
    }
    bus.send(message.createErrorReply(ErrorName("Failed"), status.reason));
    return true;
  }
  if (!holdAnswer) {
    // Only immediate replies are measured. Example: GetAllJobs returning 40 MiB of ASCII on a bus
    // without an address measures above the 32 MiB default and is answered ReplyTooLarge.
    const qint64 bytes = MessageBytes(out);
    if (!BusCarries(bytes)) {
      bus.send(message.createErrorReply(
          ErrorName("ReplyTooLarge"),
          QStringLiteral("the answer takes %1 bytes, more than the bus carries").arg(bytes)));
      return true;
    }
    bus.send(message.createReply(out));
    return true;
  }
  held_shows_.push_back({message, bus, entry.path});
  // One close callback answers every held call, so it is registered only while none is pending.
  if (!waiting_for_close_) {
    waiting_for_close_ = true;
    QPointer<CAutomationBus> self(this);
    host_.WhenMainWindowCloses([self] {
      // The QPointer makes a callback that runs after this object is destroyed do nothing.
      if (!self) return;
      self->waiting_for_close_ = false;
      self->AnswerHeldShows();
    });
  }
  return true;
}

void CAutomationBus::AnswerHeldShows(const QString& path) {
  std::vector<HeldShow> answered;
  // Matching entries leave the list before any reply is sent; an empty path takes all of them.
  std::erase_if(held_shows_, [&](HeldShow& held) {
    if (!path.isEmpty() && held.path != path) return false;
    answered.push_back(std::move(held));
    return true;
  });
  for (HeldShow& held : answered) held.bus.send(held.call.createReply());
}

void CAutomationBus::DropExports(const std::function<bool(const Export&)>& which) {
  const int before = ExportCount();
  std::vector<std::shared_ptr<Export>> dropped;
  // Removed entries stay alive in dropped until the end of the function, so their held Show calls
  // are answered first.
  std::erase_if(exports_, [&](std::shared_ptr<Export>& entry) {
    if (!which(*entry)) return false;
    dropped.push_back(std::move(entry));
    return true;
  });
  for (const auto& entry : dropped) AnswerHeldShows(entry->path);
  // The signal needs at least one export before and none after, so a drop on an already empty list
  // emits nothing.
  if (before > 0 && exports_.empty()) emit lastExportGone();
}

void CAutomationBus::OnCreatorLeft(const QString& name) {
  // The watch is removed along with the name; a detached export's empty creator never matches the
  // name.
  if (watcher_) watcher_->removeWatchedService(name);
  DropExports([&](const Export& entry) { return entry.creator == name; });
}
