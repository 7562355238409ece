#include "platform/linux/LinuxDesktop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XRes.h>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <optional>
#include <string_view>

#include "platform/linux/ProcFiles.h"
#include "platform/linux/UniqueFd.h"
#include "platform/linux/WindowText.h"

namespace vellmora {

namespace {

// ---- /proc ----------------------------------------------------------------

struct DirCloser {
  void operator()(DIR* directory) const { ::closedir(directory); }
};

std::optional<int32_t> ProcessIdOfEntry(std::string_view name) {
  int32_t pid = 0;
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
  if (error != std::errc() || end != name.data() + name.size() || pid <= 0) {
    return std::nullopt;
  }
  return pid;
}

// The start of a small /proc file (up to the buffer's size); empty when it
// cannot be read.
std::string_view ReadProcFile(int32_t pid, std::string_view file, std::span<char> buffer) {
  std::array<char, 64> path;
  const UniqueFd fd(::open(FormatProcPath(path, pid, file), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) {
    return {};
  }
  size_t filled = 0;
  while (filled < buffer.size()) {
    const ssize_t count = ::read(fd.get(), buffer.data() + filled, buffer.size() - filled);
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count <= 0) {
      break;
    }
    filled += static_cast<size_t>(count);
  }
  return {buffer.data(), filled};
}

std::string_view ReadExeLink(int32_t pid, std::span<char> buffer) {
  std::array<char, 64> path;
  const ssize_t length = ::readlink(FormatProcPath(path, pid, "exe"), buffer.data(), buffer.size());
  return length > 0 ? std::string_view(buffer.data(), static_cast<size_t>(length))
                    : std::string_view();
}

// ---- X11 ------------------------------------------------------------------

int IgnoreXError(Display*, XErrorEvent*) {
  return 0;
}

// While in scope, X errors are ignored instead of ending the program (Xlib's
// default handler exits): a window may be destroyed between two requests, and
// the BadWindow that follows only makes the request report failure. Every
// request issued in scope waits for its reply, so its error has been handled
// before the previous handler comes back.
class ScopedXErrorIgnorer {
 public:
  ScopedXErrorIgnorer() : previous_(XSetErrorHandler(&IgnoreXError)) {}
  ~ScopedXErrorIgnorer() { XSetErrorHandler(previous_); }
  ScopedXErrorIgnorer(const ScopedXErrorIgnorer&) = delete;
  ScopedXErrorIgnorer& operator=(const ScopedXErrorIgnorer&) = delete;

 private:
  XErrorHandler previous_;
};

struct XFreeDeleter {
  void operator()(void* data) const {
    if (data != nullptr) {
      XFree(data);
    }
  }
};

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};

// One window property as the server returned it.
struct Property {
  Atom type = None;  // None when the window has no such property
  int format = 0;
  unsigned long count = 0;
  std::unique_ptr<unsigned char, XFreeDeleter> data;

  bool exists() const { return type != None; }
  std::string_view bytes() const {
    if (format != 8 || data == nullptr) {
      return {};
    }
    return {reinterpret_cast<const char*>(data.get()), count};
  }
  // The first item of a 32-bit property (Xlib hands those out as longs).
  unsigned long firstLong() const {
    if (format != 32 || count == 0 || data == nullptr) {
      return 0;
    }
    unsigned long value = 0;
    std::memcpy(&value, data.get(), sizeof value);
    return value;
  }
};

// Longest property value read, in bytes: enough for any class name or title
// before the cut to kWindowTextLimit.
constexpr long kPropertyBytesLimit = 4096;
// Windows looked at below one top-level window when searching for its client.
constexpr size_t kClientSearchLimit = 256;

}  // namespace

class LinuxDesktop::X11Windows {
 public:
  explicit X11Windows(Display* display) : display_(display), root_(DefaultRootWindow(display)) {
    netWmName_ = XInternAtom(display, "_NET_WM_NAME", False);
    utf8String_ = XInternAtom(display, "UTF8_STRING", False);
    netWmPid_ = XInternAtom(display, "_NET_WM_PID", False);
    netActiveWindow_ = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    wmState_ = XInternAtom(display, "WM_STATE", False);

    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    // Client ids (owner pids) came with version 1.2 of the X-Resource extension.
    hasClientIds_ = XResQueryExtension(display, &eventBase, &errorBase) &&
                    XResQueryVersion(display, &major, &minor) &&
                    (major > 1 || (major == 1 && minor >= 2));
  }

  std::vector<WindowEntry> VisibleWindows() {
    ScopedXErrorIgnorer ignoreErrors;
    std::vector<WindowEntry> entries;
    const std::vector<Window> topLevels = Children(root_);
    // The server lists children bottom to top.
    for (auto it = topLevels.rbegin(); it != topLevels.rend(); ++it) {
      XWindowAttributes attributes;
      if (!XGetWindowAttributes(display_.get(), *it, &attributes)) {
        continue;
      }
      const bool shown = attributes.map_state == IsViewable;
      // A window manager unmaps a minimised window (and its frame); menus and tooltips
      // (override-redirect) are never minimised.
      if (!shown && (attributes.map_state != IsUnmapped || attributes.override_redirect)) {
        continue;
      }
      const Window client = ClientWindowOf(*it);
      if (client == None || (!shown && !IsIconic(client))) {
        continue;
      }
      const std::optional<uint32_t> owner = OwnerOf(client);
      if (!owner) {
        continue;  // destroyed meanwhile
      }
      WindowEntry entry;
      entry.window = static_cast<WindowHandle>(client);
      entry.processId = *owner;
      entry.className = ClassNameOf(client);
      entry.title = TitleOf(client);
      entries.push_back(std::move(entry));
    }
    return entries;
  }

  uint32_t WindowProcessId(WindowHandle window) {
    if (window == 0) {
      return 0;
    }
    ScopedXErrorIgnorer ignoreErrors;
    return OwnerOf(window).value_or(0);
  }

  WindowHandle ForegroundWindow() {
    ScopedXErrorIgnorer ignoreErrors;
    Property active;
    Window candidate = None;
    if (ReadProperty(root_, netActiveWindow_, XA_WINDOW, sizeof(uint32_t), active)) {
      candidate = active.firstLong();
    }
    if (candidate == None) {
      Window focus = None;
      int revertTo = 0;
      XGetInputFocus(display_.get(), &focus, &revertTo);
      if (focus == None || focus == PointerRoot) {
        return 0;
      }
      candidate = TopLevelOf(focus);
    }
    return candidate == None ? 0 : static_cast<WindowHandle>(ClientWindowOf(candidate));
  }

 private:
  // Reads up to `maxBytes` of a property. False when the request failed, which
  // means the window does not exist (any more).
  bool ReadProperty(Window window, Atom property, Atom type, long maxBytes, Property& out) {
    unsigned char* data = nullptr;
    unsigned long bytesAfter = 0;
    const int status =
        XGetWindowProperty(display_.get(), window, property, 0, (maxBytes + 3) / 4, False, type,
                           &out.type, &out.format, &out.count, &bytesAfter, &data);
    out.data.reset(data);
    if (status != Success) {
      out.type = None;
      return false;
    }
    return true;
  }

  std::vector<Window> Children(Window window) {
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display_.get(), window, &root, &parent, &children, &count)) {
      return {};
    }
    const std::unique_ptr<Window, XFreeDeleter> release(children);
    return {children, children + count};
  }

  // The child of the root that holds `window`; None for the root or a window
  // that is gone.
  Window TopLevelOf(Window window) {
    while (window != root_) {
      Window root = None;
      Window parent = None;
      Window* children = nullptr;
      unsigned int count = 0;
      if (!XQueryTree(display_.get(), window, &root, &parent, &children, &count)) {
        return None;
      }
      XFree(children);
      if (parent == root_) {
        return window;
      }
      window = parent;
    }
    return None;
  }

  // The application's window for a top-level window: the window itself when it
  // carries WM_CLASS or WM_STATE, otherwise the nearest window below it that
  // carries WM_STATE (the client inside a window manager's frame), otherwise
  // the window itself. None when the window is gone.
  Window ClientWindowOf(Window topLevel) {
    Property property;
    if (!ReadProperty(topLevel, XA_WM_CLASS, AnyPropertyType, 0, property)) {
      return None;
    }
    if (property.exists() || HasWmState(topLevel)) {
      return topLevel;
    }
    // Breadth first: the client sits right below a plain frame, one or two
    // levels lower in decorated ones.
    std::vector<Window> level = {topLevel};
    size_t searched = 0;
    while (!level.empty() && searched < kClientSearchLimit) {
      std::vector<Window> below;
      for (Window window : level) {
        for (Window child : Children(window)) {
          if (HasWmState(child)) {
            return child;
          }
          below.push_back(child);
          if (++searched == kClientSearchLimit) {
            return topLevel;
          }
        }
      }
      level = std::move(below);
    }
    return topLevel;
  }

  // Whether the window manager keeps the window minimised: WM_STATE holds IconicState.
  // A withdrawn window (WithdrawnState, or no WM_STATE at all) is not.
  bool IsIconic(Window window) {
    Property property;
    return ReadProperty(window, wmState_, wmState_, 2 * sizeof(uint32_t), property) &&
           property.type == wmState_ && property.firstLong() == IconicState;
  }

  bool HasWmState(Window window) {
    Property property;
    return ReadProperty(window, wmState_, AnyPropertyType, 0, property) && property.exists();
  }

  // The owner's process id (0 when unknown), nothing when the window is gone.
  // The X-Resource extension names the client that created the window; the
  // _NET_WM_PID property the application set is the fallback (a remote client
  // has no pid the server knows).
  std::optional<uint32_t> OwnerOf(Window window) {
    // The property request also tells whether the window exists: the server
    // answers client ids for any id whose client is still connected.
    Property declaredPid;
    if (!ReadProperty(window, netWmPid_, XA_CARDINAL, sizeof(uint32_t), declaredPid)) {
      return std::nullopt;
    }
    if (const pid_t pid = ServerKnownPid(window); pid > 0) {
      return static_cast<uint32_t>(pid);
    }
    return static_cast<uint32_t>(declaredPid.firstLong());
  }

  pid_t ServerKnownPid(Window window) {
    if (!hasClientIds_) {
      return 0;
    }
    XResClientIdSpec ownerQuery{window, XRES_CLIENT_ID_PID_MASK};
    long count = 0;
    XResClientIdValue* values = nullptr;
    pid_t pid = 0;
    if (XResQueryClientIds(display_.get(), 1, &ownerQuery, &count, &values) == Success) {
      for (long i = 0; i < count && pid <= 0; ++i) {
        if (XResGetClientIdType(&values[i]) == XRES_CLIENT_ID_PID) {
          pid = XResGetClientPid(&values[i]);
        }
      }
    }
    XResClientIdsDestroy(count, values);
    return pid;
  }

  std::string ClassNameOf(Window window) {
    Property property;
    if (!ReadProperty(window, XA_WM_CLASS, XA_STRING, kPropertyBytesLimit, property)) {
      return {};
    }
    return std::string(CutUtf8(ClassFromWmClass(property.bytes()), kWindowTextLimit));
  }

  std::string TitleOf(Window window) {
    std::string title;
    Property property;
    if (ReadProperty(window, netWmName_, utf8String_, kPropertyBytesLimit, property) &&
        property.type == utf8String_) {
      title = property.bytes();
    }
    if (title.empty()) {
      title = LegacyTitleOf(window);
    }
    return std::string(CutUtf8(title, kWindowTextLimit));
  }

  // WM_NAME as UTF-8: STRING is Latin-1, UTF8_STRING is taken as is, and other
  // encodings (COMPOUND_TEXT) go through Xlib's converter when the locale
  // supports it, otherwise stay as they are.
  std::string LegacyTitleOf(Window window) {
    Property property;
    if (!ReadProperty(window, XA_WM_NAME, AnyPropertyType, kPropertyBytesLimit, property) ||
        property.format != 8) {
      return {};
    }
    if (property.type == XA_STRING) {
      return Latin1ToUtf8(property.bytes());
    }
    if (property.type != utf8String_) {
      XTextProperty text{property.data.get(), property.type, property.format, property.count};
      char** list = nullptr;
      int listCount = 0;
      if (Xutf8TextPropertyToTextList(display_.get(), &text, &list, &listCount) >= Success &&
          listCount > 0) {
        std::string converted = list[0];
        XFreeStringList(list);
        return converted;
      }
      if (list != nullptr) {
        XFreeStringList(list);
      }
    }
    return std::string(property.bytes());
  }

  std::unique_ptr<Display, DisplayCloser> display_;
  Window root_;
  Atom netWmName_ = None;
  Atom utf8String_ = None;
  Atom netWmPid_ = None;
  Atom netActiveWindow_ = None;
  Atom wmState_ = None;
  bool hasClientIds_ = false;
};

LinuxDesktop::LinuxDesktop(const char* displayName) {
  if (displayName != nullptr) {
    displayName_ = displayName;
  }
  Connected();
}

LinuxDesktop::X11Windows* LinuxDesktop::Connected() {
  if (!windows_ && retry_.Due()) {
    if (Display* display = XOpenDisplay(displayName_ ? displayName_->c_str() : nullptr)) {
      windows_ = std::make_unique<X11Windows>(display);
    }
  }
  return windows_.get();
}

LinuxDesktop::~LinuxDesktop() = default;

std::vector<ProcessEntry> LinuxDesktop::Processes() {
  std::vector<ProcessEntry> processes;
  const std::unique_ptr<DIR, DirCloser> proc(::opendir("/proc"));
  if (proc == nullptr) {
    return processes;
  }
  std::array<char, 4096> exeBuffer;
  std::array<char, 4096> cmdlineBuffer;
  std::array<char, 64> commBuffer;
  while (const dirent* entry = ::readdir(proc.get())) {
    const std::optional<int32_t> pid = ProcessIdOfEntry(entry->d_name);
    if (!pid) {
      continue;
    }
    const std::string_view exeLink = ReadExeLink(*pid, exeBuffer);
    std::string_view cmdline;
    std::string_view comm;
    // The command line and command name only matter when the executable
    // does not name the program.
    if (NamedByCommandLine(exeLink)) {
      cmdline = ReadProcFile(*pid, "cmdline", cmdlineBuffer);
      comm = ReadProcFile(*pid, "comm", commBuffer);
    }
    std::string fileName = ExecutableNameFromProcess(exeLink, cmdline, comm);
    if (!fileName.empty()) {  // empty: the process ended meanwhile
      processes.push_back({static_cast<uint32_t>(*pid), std::move(fileName)});
    }
  }
  return processes;
}

std::vector<WindowEntry> LinuxDesktop::VisibleWindows() {
  X11Windows* windows = Connected();
  return windows ? windows->VisibleWindows() : std::vector<WindowEntry>();
}

uint32_t LinuxDesktop::WindowProcessId(WindowHandle window) {
  X11Windows* windows = Connected();
  return windows ? windows->WindowProcessId(window) : 0;
}

WindowHandle LinuxDesktop::ForegroundWindow() {
  X11Windows* windows = Connected();
  return windows ? windows->ForegroundWindow() : 0;
}

}  // namespace vellmora
