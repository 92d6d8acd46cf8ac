/*
 * Checks which outside components the application makes on start and how it lets them go on exit.
 * A factory writes every create, call and release into one shared list, and each test compares
 * that list with the expected order. A normal start makes the messaging server, opens and starts
 * it, then makes, announces and starts the second component. Exit closes the server and releases
 * the second component. A start with the embedding switch makes neither.
 */
#include <gtest/gtest.h>

#include "app/AppTestSupport.h"
#include "app/PertApp.h"
#include "automation/OutsideComponents.h"

namespace {

// Outside components that write every call into one list.
class ComponentLog final : public IComponentFactory {
 public:
  // Only Open, Start and Close leave a line; the event and call members answer nothing, so the log
  // holds just the lifecycle calls whose order the tests compare.
  class Messaging final : public IMessagingServer {
   public:
    explicit Messaging(QStringList& log) : log_(log) {}
    void Open(const QString& instance, const QString& version, const QString& third) override {
      log_ << QStringLiteral("messaging.Open %1 %2 [%3]").arg(instance, version, third);
    }
    void Start() override { log_ << QStringLiteral("messaging.Start"); }
    void Close() override { log_ << QStringLiteral("messaging.Close"); }
    bool HasEvents() const override { return false; }
    unsigned Advise(std::function<void(int, const QStringList&)>) override { return 0; }
    void Unadvise(unsigned) override {}
    void Call(int, const QStringList&, int&) override {}

   private:
    QStringList& log_;
  };
  class Second final : public ISecondComponent {
   public:
    explicit Second(QStringList& log) : log_(log) {}
    // The release is logged from the destructor, so the exit test's expected order,
    // "messaging.Close" before "second.Release", shows that the second component is destroyed
    // after the server is closed.
    ~Second() override { log_ << QStringLiteral("second.Release"); }
    void Announce(const QString& instance, const QString& version) override {
      log_ << QStringLiteral("second.Announce %1 %2").arg(instance, version);
    }
    void Start() override { log_ << QStringLiteral("second.Start"); }

   private:
    QStringList& log_;
  };
  std::unique_ptr<IMessagingServer> CreateMessagingServer(int&) override {
    log << QStringLiteral("messaging.Create");
    return std::make_unique<Messaging>(log);
  }
  std::unique_ptr<ISecondComponent> CreateSecondComponent(int&) override {
    log << QStringLiteral("second.Create");
    return std::make_unique<Second>(log);
  }
  // Both fakes hold this list by reference, so it must outlive them; the environment owns the
  // factory, and with it the list, for the whole test.
  QStringList log;
};

class ComponentEnvironment final : public testsupport::RecordingEnvironment {
 public:
  // The application takes its components from the environment, so handing it this factory routes
  // every create through the log.
  IComponentFactory& Components() override { return components; }
  ComponentLog components;
};

TEST(AppOutsideComponents, NormalStartAnnouncesAndExitCloses) {
  ComponentEnvironment env;
  CPertApp app(env);
  ASSERT_TRUE(app.InitInstance({}));
  ASSERT_NE(app.MessagingClient(), nullptr);
  const QString instance = app.InstanceName();
  const QString version = app.ProductVersion();
  EXPECT_EQ(env.components.log,
            QStringList({QStringLiteral("messaging.Create"),
                         QStringLiteral("messaging.Open %1 %2 []").arg(instance, version),
                         QStringLiteral("messaging.Start"), QStringLiteral("second.Create"),
                         QStringLiteral("second.Announce %1 %2").arg(instance, version),
                         QStringLiteral("second.Start")}));
  // Cleared here, so the second comparison holds exit's calls alone.
  env.components.log.clear();
  EXPECT_EQ(app.ExitInstance(), 0);
  EXPECT_EQ(env.components.log,
            QStringList({QStringLiteral("messaging.Close"), QStringLiteral("second.Release")}));
}

TEST(AppOutsideComponents, EmbeddedStartMakesNone) {
  ComponentEnvironment env;
  CPertApp app(env);
  ASSERT_TRUE(app.InitInstance({QStringLiteral("-Embedding")}));
  EXPECT_EQ(app.MessagingClient(), nullptr);
  EXPECT_EQ(app.ExitInstance(), 0);
  // Not even a create is logged, so the embedded start never asked the factory for anything.
  EXPECT_TRUE(env.components.log.isEmpty());
}

}  // namespace
