// The grid page helper in process, on the render runtime: the grid data reaches the page only as
// the value of `json_data`, the loader runs once a message, and everything else goes to the
// message router.
#include <gtest/gtest.h>

#include "gridhost/GridRendererApp.h"
#include "platform/cef/RenderProcess.h"

#include <string>
#include <vector>

namespace {

// The page replaces alert with a recorder and defines cgh.$load_data to keep each string it gets,
// so a test sees both what the loader received and whether injected script ran.
const char kPage[] =
    "var got = []; var alerted = false; function alert() { alerted = true; }\n"
    "var cgh = {$load_data: function (s) { got.push(s); }};";

// A renderer with the helper's application object, keeping what the page sends and the error
// lines.
class GridhostRenderer : public ::testing::Test {
 protected:
  // process_ is declared after sent_ and errors_, so the vectors its callbacks fill already exist
  // when it is built and outlive it; app_ is built first and handed to it.
  GridhostRenderer()
      : app_(new GridRendererApp),
        process_(
            app_, [this](CefProcessId, CefRefPtr<CefProcessMessage> m) { sent_.push_back(m); },
            [this](const std::string& line) { errors_.push_back(line); }) {}

  CefRefPtr<CefBrowser> Browser() { return process_.browser(); }

  // Each argument is set as a string at its own index. The answer is true when the app takes the
  // message itself and false when it leaves it to the message router.
  bool Send(const std::string& name, const std::vector<std::string>& args) {
    CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create(name);
    for (size_t i = 0; i < args.size(); ++i) message->GetArgumentList()->SetString(i, args[i]);
    return app_->OnProcessMessageReceived(Browser(), Browser()->GetMainFrame(), PID_BROWSER,
                                          message);
  }

  // The page's answer to `code`, as a text.
  std::string PageText(const std::string& code) {
    CefRefPtr<CefV8Context> context = Browser()->GetMainFrame()->GetV8Context();
    CefRefPtr<CefV8Value> result;
    CefRefPtr<CefV8Exception> exception;
    // Wrapping the code in String() turns every result into text. A missing context or a thrown
    // exception yields a "<failed: ...>" text, so the test fails on a comparison rather than on a
    // null result.
    if (!context || !context->Eval("String(" + code + ")", "test", 0, result, exception)) {
      return "<failed: " + (exception ? exception->GetMessage().ToString() : "") + ">";
    }
    return result->GetStringValue().ToString();
  }

  CefRefPtr<GridRendererApp> app_;
  std::vector<CefRefPtr<CefProcessMessage>> sent_;
  std::vector<std::string> errors_;
  cef_runtime::RenderProcess process_;
};

TEST_F(GridhostRenderer, GridDataReplacesJsonDataAndCallsTheLoaderEachTime) {
  process_.LoadPage(kPage, "file:///grid/index.html");
  EXPECT_TRUE(Send("update_grid_data", {R"({"a":1})"}));
  EXPECT_TRUE(Send("update_grid_data", {R"({"b":2})"}));
  EXPECT_EQ(PageText("JSON.stringify(got)"), R"(["{\"a\":1}","{\"b\":2}"])");
  // json_data holds only the latest data, while the loader ran once for each message, in order.
  EXPECT_EQ(PageText("json_data"), R"({"b":2})");
  // Set with no attributes: writable, enumerable and deletable.
  EXPECT_EQ(PageText("JSON.stringify(Object.getOwnPropertyDescriptor(this, 'json_data'))"),
            R"({"value":"{\"b\":2}","writable":true,"enumerable":true,"configurable":true})");
  EXPECT_EQ(PageText("delete json_data"), "true");
  EXPECT_TRUE(errors_.empty());
}

TEST_F(GridhostRenderer, OtherNamesGoToTheRouterAndSetNothing) {
  process_.LoadPage(kPage, "file:///grid/index.html");
  // Names must match exactly, so a different case or a trailing space is not the helper's message.
  EXPECT_FALSE(Send("Update_Grid_Data", {R"({"a":1})"}));
  EXPECT_FALSE(Send("update_grid_data ", {R"({"a":1})"}));
  EXPECT_EQ(PageText("got.length"), "0");
  EXPECT_EQ(PageText("typeof json_data"), "undefined");
}

TEST_F(GridhostRenderer, WithoutAPageTheDataIsTakenAndNothingDone) {
  // With no page yet, and again after the page is released, the message is still answered true
  // while nothing is sent or logged.
  EXPECT_TRUE(Send("update_grid_data", {"{}"}));
  process_.LoadPage(kPage, "file:///grid/index.html");
  process_.ReleasePage();
  EXPECT_TRUE(Send("update_grid_data", {"{}"}));
  // No browser or frame at all: still the helper's own message, and nothing to fill.
  EXPECT_TRUE(app_->OnProcessMessageReceived(nullptr, nullptr, PID_BROWSER,
                                             CefProcessMessage::Create("update_grid_data")));
  EXPECT_TRUE(errors_.empty());
  EXPECT_TRUE(sent_.empty());
}

TEST_F(GridhostRenderer, AMissingOrNonTextArgumentReadsAsEmptyText) {
  process_.LoadPage(kPage, "file:///grid/index.html");
  // A message with no argument and one whose argument is an int both give the loader an empty
  // string.
  EXPECT_TRUE(Send("update_grid_data", {}));
  CefRefPtr<CefProcessMessage> number = CefProcessMessage::Create("update_grid_data");
  number->GetArgumentList()->SetInt(0, 7);
  EXPECT_TRUE(
      app_->OnProcessMessageReceived(Browser(), Browser()->GetMainFrame(), PID_BROWSER, number));
  EXPECT_EQ(PageText("JSON.stringify(got)"), R"(["",""])");
}

TEST_F(GridhostRenderer, HostileDataArrivesByteForByteAndRunsNothing) {
  const std::vector<std::string> cases = {
      R"({"name":"a \"quoted\" name"})",    R"({"path":"C:\\plans\\x.ndx","esc":"\u0022\n"})",
      "</script><script>alert(1)</script>", R"(");alert(1);//)",
      "');alert(1);//\n\r\u2028 alert(2)",  "{\"任务\":\"基础开挖\"}",
  };
  process_.LoadPage(kPage, "file:///grid/index.html");
  // Quotes, backslashes, line separators and closing script tags must reach the page unchanged and
  // as data only; alerted staying false shows none of them ran as script.
  for (const std::string& data : cases) {
    SCOPED_TRACE(data);
    EXPECT_TRUE(Send("update_grid_data", {data}));
    EXPECT_EQ(PageText("got[got.length - 1]"), data);
    EXPECT_EQ(PageText("json_data === got[got.length - 1]"), "true");
  }
  EXPECT_EQ(PageText("alerted"), "false");
  EXPECT_TRUE(errors_.empty());
}

TEST_F(GridhostRenderer, APageWithoutALoaderGetsAnErrorLineNotACrash) {
  process_.LoadPage("var x = 1;", "file:///grid/empty.html");
  EXPECT_TRUE(Send("update_grid_data", {"{}"}));
  ASSERT_EQ(errors_.size(), 1u);
  // The single error line names the page's URL, and json_data is set even though no loader ran.
  EXPECT_NE(errors_[0].find("file:///grid/empty.html"), std::string::npos) << errors_[0];
  EXPECT_EQ(PageText("json_data"), "{}");
}

TEST_F(GridhostRenderer, ThePageQueriesTheBrowserAndGetsItsAnswer) {
  process_.LoadPage(
      "var answer = null;\n"
      "var cgh = {$load_data: function (s) {\n"
      "  cefQuery({request: JSON.stringify(s), onSuccess: function (r) { answer = r; },\n"
      "            onFailure: function (c, m) { answer = c + ':' + m; }}); }};",
      "file:///grid/index.html");
  EXPECT_TRUE(Send("update_grid_data", {R"({"a":1})"}));
  ASSERT_EQ(sent_.size(), 1u);
  // Arguments 0 and 1 of the query are copied into the reply so it finds the waiting request.
  // Argument 2 is the request, JSON.stringify of the data string, so its quotes are escaped once
  // more.
  CefRefPtr<CefListValue> query = sent_[0]->GetArgumentList();
  EXPECT_EQ(sent_[0]->GetName().ToString(), "cefQueryMsg");
  EXPECT_EQ(query->GetString(2).ToString(), R"("{\"a\":1}")");
  EXPECT_FALSE(query->GetBool(3));

  CefRefPtr<CefProcessMessage> reply = CefProcessMessage::Create("cefQueryMsg");
  reply->GetArgumentList()->SetInt(0, query->GetInt(0));
  reply->GetArgumentList()->SetInt(1, query->GetInt(1));
  // A true argument 2 with text in argument 3 reaches onSuccess, which stores the text in answer.
  reply->GetArgumentList()->SetBool(2, true);
  reply->GetArgumentList()->SetString(3, "loaded");
  EXPECT_TRUE(
      app_->OnProcessMessageReceived(Browser(), Browser()->GetMainFrame(), PID_BROWSER, reply));
  EXPECT_EQ(PageText("answer"), "loaded");
  // The query was answered once: a second answer finds nothing to call.
  reply->GetArgumentList()->SetString(3, "again");
  EXPECT_TRUE(
      app_->OnProcessMessageReceived(Browser(), Browser()->GetMainFrame(), PID_BROWSER, reply));
  EXPECT_EQ(PageText("answer"), "loaded");
}

TEST(GridhostApp, TheHandlerIsTheAppWithANewReference) {
  CefRefPtr<GridRendererApp> app(new GridRendererApp);
  // GetRenderProcessHandler hands back the app itself under a second reference, which the end of
  // the scope releases.
  EXPECT_TRUE(app->HasOneRef());
  {
    CefRefPtr<CefRenderProcessHandler> handler = app->GetRenderProcessHandler();
    EXPECT_EQ(static_cast<CefRenderProcessHandler*>(app.get()), handler.get());
    EXPECT_FALSE(app->HasOneRef());
  }
  EXPECT_TRUE(app->HasOneRef());
}

}  // namespace
