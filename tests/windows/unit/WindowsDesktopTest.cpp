// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "platform/windows/WindowsDesktop.h"
#include "tests/windows/unit/ChildProcess.h"

namespace vellmora {
namespace {

constexpr wchar_t kClassName[] = L"VellmoraTest窗口类";
constexpr char kClassNameUtf8[] = "VellmoraTest窗口类";
constexpr wchar_t kOtherClassName[] = L"VellmoraTestOther";

// A top-level window of this test's own class, destroyed at the end.
class TestWindow {
 public:
  TestWindow(const std::wstring& title, int show, const wchar_t* className = kClassName) {
    window_ = ::CreateWindowExW(0, className, title.c_str(), WS_OVERLAPPEDWINDOW, 10, 10, 200, 120,
                                nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    if (window_ && show != SW_HIDE) {
      ::ShowWindow(window_, show);
    }
    Pump();
  }
  ~TestWindow() {
    if (window_) {
      ::DestroyWindow(window_);
    }
  }
  TestWindow(const TestWindow&) = delete;
  TestWindow& operator=(const TestWindow&) = delete;

  HWND get() const { return window_; }
  WindowHandle handle() const {
    return static_cast<WindowHandle>(reinterpret_cast<uintptr_t>(window_));
  }

  static void Pump() {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
  }

 private:
  HWND window_ = nullptr;
};

class WindowsDesktopTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &::DefWindowProcW;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kClassName;
    ::RegisterClassW(&windowClass);
    windowClass.lpszClassName = kOtherClassName;
    ::RegisterClassW(&windowClass);
  }

  void SetUp() override {
    // Wine makes windows only with a display driver: without a display the tests say so.
    probe_.emplace(L"probe", SW_HIDE);
    if (!probe_->get()) {
      GTEST_SKIP() << "no window can be made (no display for Wine): " << ::GetLastError();
    }
  }

  std::optional<WindowEntry> Find(WindowHandle window) {
    const std::vector<WindowEntry> windows = desktop_.VisibleWindows();
    const auto found = std::find_if(windows.begin(), windows.end(),
                                    [&](const WindowEntry& e) { return e.window == window; });
    return found == windows.end() ? std::nullopt : std::optional(*found);
  }
  std::ptrdiff_t PlaceOf(WindowHandle window) {
    const std::vector<WindowEntry> windows = desktop_.VisibleWindows();
    const auto found = std::find_if(windows.begin(), windows.end(),
                                    [&](const WindowEntry& e) { return e.window == window; });
    return found == windows.end() ? -1 : found - windows.begin();
  }

  WindowsDesktop desktop_;
  std::optional<TestWindow> probe_;
};

TEST_F(WindowsDesktopTest, ListsShownAndMinimisedWindowsWithClassTitleAndOwner) {
  const TestWindow shown(L"仙剑测试 QRX7A", SW_SHOWNORMAL);
  const TestWindow minimised(L"minimised", SW_SHOWMINNOACTIVE);
  const TestWindow hidden(L"hidden", SW_HIDE);
  ASSERT_TRUE(shown.get() && minimised.get() && hidden.get());

  const std::optional<WindowEntry> entry = Find(shown.handle());
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->className, kClassNameUtf8);
  EXPECT_EQ(entry->title, "仙剑测试 QRX7A");
  EXPECT_EQ(entry->processId, ::GetCurrentProcessId());
  EXPECT_EQ(entry->threadId, ::GetCurrentThreadId());
  EXPECT_EQ(desktop_.WindowProcessId(shown.handle()), ::GetCurrentProcessId());

  ASSERT_TRUE(::IsIconic(minimised.get()));
  EXPECT_TRUE(Find(minimised.handle()));
  EXPECT_FALSE(Find(hidden.handle()));
  EXPECT_FALSE(Find(probe_->handle()));
}

TEST_F(WindowsDesktopTest, ListsTheTopOfTheZOrderFirstAndNamesTheForeground) {
  const TestWindow lower(L"lower", SW_SHOWNORMAL);
  const TestWindow upper(L"upper", SW_SHOWNORMAL);
  ASSERT_TRUE(lower.get() && upper.get());
  for (const TestWindow* front : {&lower, &upper}) {
    SCOPED_TRACE(front == &lower ? "lower brought up" : "upper brought up");
    const TestWindow* back = front == &lower ? &upper : &lower;
    ::SetWindowPos(front->get(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ::SetForegroundWindow(front->get());
    TestWindow::Pump();
    ASSERT_GE(PlaceOf(back->handle()), 0);
    EXPECT_LT(PlaceOf(front->handle()), PlaceOf(back->handle()));
    EXPECT_EQ(desktop_.ForegroundWindow(), front->handle());
  }
}

// One class's windows are those of the whole list with that class, in its order: shown and
// minimised, neither hidden ones nor those of another class; the walk ends where it is told to.
TEST_F(WindowsDesktopTest, ListsTheVisibleWindowsOfOneClassInZOrder) {
  const TestWindow lower(L"lower", SW_SHOWNORMAL);
  const TestWindow minimised(L"minimised", SW_SHOWMINNOACTIVE);
  const TestWindow hidden(L"hidden", SW_HIDE);
  const TestWindow other(L"other", SW_SHOWNORMAL, kOtherClassName);
  const TestWindow upper(L"upper", SW_SHOWNORMAL);
  ASSERT_TRUE(lower.get() && minimised.get() && hidden.get() && other.get() && upper.get());
  const auto handles = [](const std::vector<WindowEntry>& windows) {
    std::vector<WindowHandle> listed;
    for (const WindowEntry& entry : windows) {
      listed.push_back(entry.window);
    }
    return listed;
  };
  const auto ofClass = [this](const std::string& className) {
    std::vector<WindowEntry> visited;
    desktop_.VisitVisibleWindowsOfClass(className, [&](const WindowEntry& entry) {
      visited.push_back(entry);
      return true;
    });
    return visited;
  };
  std::vector<WindowEntry> all = desktop_.VisibleWindows();
  std::erase_if(all, [](const WindowEntry& entry) { return entry.className != kClassNameUtf8; });
  const std::vector<WindowEntry> visited = ofClass(kClassNameUtf8);
  const std::vector<WindowHandle> listed = handles(visited);
  EXPECT_EQ(listed, handles(all));
  const auto lists = [&](const TestWindow& window) {
    return std::find(listed.begin(), listed.end(), window.handle()) != listed.end();
  };
  EXPECT_TRUE(lists(lower));
  EXPECT_TRUE(lists(minimised));
  EXPECT_TRUE(lists(upper));
  EXPECT_FALSE(lists(hidden));
  EXPECT_FALSE(lists(other));
  ASSERT_FALSE(visited.empty());
  EXPECT_EQ(visited.front().className, kClassNameUtf8);
  EXPECT_EQ(visited.front().processId, ::GetCurrentProcessId());
  EXPECT_TRUE(ofClass("VellmoraNoSuchClass").empty());

  // A walk told to stop at the first window visits no other.
  std::vector<WindowHandle> firstOnly;
  desktop_.VisitVisibleWindowsOfClass(kClassNameUtf8, [&](const WindowEntry& entry) {
    firstOnly.push_back(entry.window);
    return false;
  });
  EXPECT_EQ(firstOnly, std::vector<WindowHandle>{listed.front()});
}

TEST_F(WindowsDesktopTest, CutsLongTitlesWithoutSplittingACharacter) {
  // 200 characters of three UTF-8 bytes each: 255 bytes hold 85 of them.
  const TestWindow window(std::wstring(200, L'剑'), SW_SHOWNOACTIVATE);
  const std::optional<WindowEntry> entry = Find(window.handle());
  ASSERT_TRUE(entry);
  std::string expected;
  for (int i = 0; i < 85; ++i) {
    expected += "剑";
  }
  EXPECT_EQ(entry->title, expected);
}

// No display needed: processes come from the Toolhelp snapshot.
TEST(WindowsDesktopProcessesTest, NameTheirExecutableFiles) {
  WindowsDesktop desktop_;
  test::ChildProcess child;
  ASSERT_TRUE(child.started()) << child.error();
  const std::vector<ProcessEntry> processes = desktop_.Processes();
  const auto named = [&](uint32_t pid) -> std::string {
    for (const ProcessEntry& process : processes) {
      if (process.processId == pid) {
        return process.fileName;
      }
    }
    return "(not listed)";
  };
  EXPECT_EQ(named(::GetCurrentProcessId()), "vellmora_windows_unit_tests.exe");
  EXPECT_EQ(named(child.pid()), "vellmora_windows_unit_tests.exe");
  EXPECT_TRUE(std::none_of(processes.begin(), processes.end(),
                           [](const ProcessEntry& p) { return p.processId == 0; }));
  EXPECT_EQ(desktop_.WindowProcessId(0), 0u);
}

}  // namespace
}  // namespace vellmora
