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
  // delivered, the last parameter first); answers the registration's cookie, 0 when the
  // component refused it.
  virtual unsigned Advise(std::function<void(int id, const QStringList& params)> sink) = 0;
  // Takes back the receiver registered under `cookie`: no event reaches it afterwards.
  virtual void Unadvise(unsigned cookie) = 0;
  // The component's methods 4 to 8, which take one text (method 6) or two and set `output`.
  virtual void Call(int method, const QStringList& texts, int& output) = 0;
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

// The receiver of the messaging component's events. Invoke takes an event as the component
// delivers it, a dispatch id and the parameter array (element i is argument i; the array holds
// the event's parameters last first), and hands it to the handler of its kind: 1 connection
// status, 2 local message, 3 server message, 4 user message. Any other id writes one empty line.
// The handlers here do nothing; a client overrides those it listens to.
class CSink {
 public:
  virtual ~CSink() = default;

  // Always answers 0 (done): an event is never refused.
  int Invoke(int id, const QStringList& params);

  virtual void OnLocalMessage(const QString& clientId, const QString& userId,
                              const QString& message);
  virtual void OnUserMessage(const QString& userId, const QString& message);
  virtual void OnServerMessage(const QString& message);
  virtual void OnConnectionStatus(int status);

 protected:
  // Where the sink's lines go: the standard output.
  virtual void WriteLine(const QString& line);
};

// The messaging client: connects at construction, writing a line to the output for each failure
// on the way; every call does nothing without a component. Its events are written to the output,
// a line for each part of a message.
class OmbrelCom : public CSink {
 public:
  using Output = std::function<void(const QString& line)>;

  // `output` takes each line (the standard output when none is given).
  OmbrelCom(IComponentFactory& factory, QString instance, QString version, QString third,
            Output output = {});
  ~OmbrelCom() override;
  OmbrelCom(const OmbrelCom&) = delete;
  OmbrelCom& operator=(const OmbrelCom&) = delete;

  void Open();
  void Close();
  // Takes the event receiver back from the component and lets the component go; the client
  // then does nothing, as if none were installed.
  void Disconnect();

  // The component's own requests, methods 4 to 8: each answers false without a component,
  // else whether the component set its answer to anything but 0.
  bool SendLocalMessage(const QString& clientId, const QString& message);
  bool SendUserMessage(const QString& userId, const QString& message);
  bool SendServerMessage(const QString& message);
  bool SendLocalCommand(const QString& clientId, const QString& command);
  bool SendUserCommand(const QString& userId, const QString& command);

  void OnLocalMessage(const QString& clientId, const QString& userId,
                      const QString& message) override;
  void OnUserMessage(const QString& userId, const QString& message) override;
  void OnServerMessage(const QString& message) override;
  void OnConnectionStatus(int status) override;

  bool HasServer() const { return server_ != nullptr; }
  bool IsAdvised() const { return cookie_ != 0; }

 protected:
  void WriteLine(const QString& line) override { output_(line); }

 private:
  void Connect(IComponentFactory& factory);
  bool CallServer(int method, const QStringList& texts);

  QString instance_;
  QString third_;
  QString version_;
  unsigned cookie_ = 0;
  std::unique_ptr<IMessagingServer> server_;
  bool has_events_ = false;  // the component raises events: the receiver is taken back at the end
  Output output_;
};
