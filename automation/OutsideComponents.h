// The maker's two outside components: a messaging client and a second client component, both
// installed apart from the program. At a normal start the program announces itself to them (its
// instance name and product version), makes one further call to each and, at exit, one closing
// call to the messaging client; the messaging client's events are only written to the standard
// output. Neither is needed for anything else.
//
// On this system no such component is installed: the factory the program uses answers "not
// installed" for both, the messaging client writes its one failure line and every later call is
// a no-op. The two interfaces are what a component put in their place would implement.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// The messaging component as the program uses it.
class IMessagingServer {
 public:
  virtual ~IMessagingServer() = default;
  // The first call: the instance name, the product version and a third text (always empty).
  virtual void Open(const QString& instance, const QString& version, const QString& third) = 0;
  // The second call, without arguments.
  virtual void Start() = 0;
  // The closing call at exit.
  virtual void Close() = 0;
  // Whether the component raises events at all; false leaves the client without them.
  virtual bool HasEvents() const = 0;
  // Hands the component the receiver of its events (a dispatch id and the parameter array as
  // delivered, the last parameter first); false when the component refused it.
  virtual bool Advise(std::function<void(int id, const QStringList& params)> sink) = 0;
};

// The second component: announced with the instance name and the product version, then called
// once more; released at exit.
class ISecondComponent {
 public:
  virtual ~ISecondComponent() = default;
  virtual void Announce(const QString& instance, const QString& version) = 0;
  virtual void Start() = 0;
};

// Makes the components; null, with the failure code (a COM result as a signed 32-bit number),
// when one cannot be made.
class IComponentFactory {
 public:
  virtual ~IComponentFactory() = default;
  virtual std::unique_ptr<IMessagingServer> CreateMessagingServer(int& code) = 0;
  virtual std::unique_ptr<ISecondComponent> CreateSecondComponent(int& code) = 0;
};

// The factory of this system: neither component is installed.
class CNoOutsideComponents final : public IComponentFactory {
 public:
  // "Class not registered".
  static constexpr int kNotRegistered = static_cast<int>(0x80040154u);
  std::unique_ptr<IMessagingServer> CreateMessagingServer(int& code) override {
    code = kNotRegistered;
    return nullptr;
  }
  std::unique_ptr<ISecondComponent> CreateSecondComponent(int& code) override {
    code = kNotRegistered;
    return nullptr;
  }
};

// The lines an event of the messaging component writes, from its dispatch id and its parameter
// array (element i is argument i; the array holds the event's parameters last first):
// 1 connection status, 2 local message, 3 server message, 4 user message; any other id writes
// one empty line.
QStringList MessagingEventLines(int id, const QStringList& params);

// The messaging client: connects at construction, writing a line to the output for each failure
// on the way; Open and Close do nothing without a component.
class OmbrelCom {
 public:
  using Output = std::function<void(const QString& line)>;

  // `output` takes each line (the standard output when none is given).
  OmbrelCom(IComponentFactory& factory, QString instance, QString version, QString third,
            Output output = {});
  ~OmbrelCom();
  OmbrelCom(const OmbrelCom&) = delete;
  OmbrelCom& operator=(const OmbrelCom&) = delete;

  void Open();
  void Close();
  bool HasServer() const { return server_ != nullptr; }
  bool IsAdvised() const { return advised_; }

 private:
  void Connect(IComponentFactory& factory);
  void Write(const QString& line) const { output_(line); }

  QString instance_;
  QString third_;
  QString version_;
  bool advised_ = false;
  std::unique_ptr<IMessagingServer> server_;
  Output output_;
};
