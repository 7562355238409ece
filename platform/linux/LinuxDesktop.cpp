// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/LinuxDesktop.h"

#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <xcb/res.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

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
//
// The window queries go through XCB on the Xlib connection. A stage sends its
// requests for every window (and every property it needs) before it waits for
// the first reply, so one stage costs one round trip to the X server whatever
// the number of windows. The attach tick lists the windows every second; at a
// round trip per window and property, the listing was one of the tool's
// largest costs (each one a few system calls and a wake of the X server).

struct FreeDeleter {
  void operator()(void* memory) const { std::free(memory); }
};

// A reply or error that XCB allocated.
template <typename Reply>
using XcbReply = std::unique_ptr<Reply, FreeDeleter>;

// The reply to a request; null when the request failed, which means the window
// does not exist (any more), or when the connection broke. The requests sent
// here are of XCB's checked kind: their errors come back to this call, are
// freed, and never reach Xlib's error handler (whose default ends the program).
template <typename Reply, typename Cookie>
XcbReply<Reply> WaitForReply(xcb_connection_t* connection, Cookie cookie,
                             Reply* (*replyOf)(xcb_connection_t*, Cookie, xcb_generic_error_t**)) {
  xcb_generic_error_t* error = nullptr;
  XcbReply<Reply> reply(replyOf(connection, cookie, &error));
  const XcbReply<xcb_generic_error_t> discardedError(error);
  return reply;
}

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};

// One window property as the server returned it.
class Property {
 public:
  Property() = default;
  explicit Property(XcbReply<xcb_get_property_reply_t> reply) : reply_(std::move(reply)) {}

  // False when the request failed: the window does not exist (any more).
  bool read() const { return reply_ != nullptr; }
  // Whether the window has the property. One of another type than the one asked
  // for exists too, and comes without its value.
  bool exists() const { return type() != XCB_ATOM_NONE; }
  xcb_atom_t type() const {
    if (!reply_) {
      return XCB_ATOM_NONE;
    }
    return reply_->type;
  }
  uint8_t format() const { return reply_ ? reply_->format : 0; }
  std::string_view bytes() const {
    if (format() != 8) {
      return {};
    }
    return {static_cast<const char*>(xcb_get_property_value(reply_.get())),
            static_cast<size_t>(xcb_get_property_value_length(reply_.get()))};
  }
  // The first item of a 32-bit property, 0 when there is none.
  uint32_t first32() const {
    if (format() != 32 || xcb_get_property_value_length(reply_.get()) < 4) {
      return 0;
    }
    uint32_t value = 0;
    std::memcpy(&value, xcb_get_property_value(reply_.get()), sizeof value);
    return value;
  }

 private:
  XcbReply<xcb_get_property_reply_t> reply_;
};

// Longest property value read, in bytes: enough for any class name or title
// before the cut to kWindowTextLimit.
constexpr uint32_t kPropertyBytesLimit = 4096;
// Windows looked at below one top-level window when searching for its client.
constexpr size_t kClientSearchLimit = 256;
// WM_STATE's state value of a minimised window (ICCCM).
constexpr uint32_t kIconicState = IconicState;

// A child of the root on its way into the window list, and the application's
// window that stands for it.
struct TopLevel {
  xcb_window_t window = XCB_NONE;
  bool shown = false;              // viewable; otherwise unmapped, and listed only when minimised
  xcb_window_t client = XCB_NONE;  // XCB_NONE until known
  // WM_CLASS of the client, read in full; none while the client found in a frame
  // has not been asked for it.
  std::optional<Property> clientClass;
  Property clientState;  // WM_STATE of the client, asked for as type WM_STATE
};

// Process ids the X server knows for the owners of windows. The server answers
// for the client that holds a window's id, under that client's resource base
// (the id's bits above the resource id mask), not under the window asked about.
class ServerKnownPids {
 public:
  ServerKnownPids() = default;
  ServerKnownPids(const xcb_res_query_client_ids_reply_t& reply, uint32_t resourceIdMask)
      : resourceIdMask_(resourceIdMask) {
    for (auto it = xcb_res_query_client_ids_ids_iterator(&reply); it.rem > 0;
         xcb_res_client_id_value_next(&it)) {
      const xcb_res_client_id_value_t& value = *it.data;
      const auto& [owner, valueLength] = value;  // the client and what was asked of it
      if ((owner.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) != 0 &&
          xcb_res_client_id_value_value_length(&value) >= 1) {
        const auto pid = static_cast<pid_t>(*xcb_res_client_id_value_value(&value));
        if (pid > 0) {
          pids_.emplace_back(owner.client, pid);
        }
      }
    }
  }

  // The pid of the window's owner; 0 when the server knows none (a remote
  // client, a server without client ids).
  pid_t Of(xcb_window_t window) const {
    const uint32_t base = window & ~resourceIdMask_;
    for (const auto& [client, pid] : pids_) {
      if (client == base) {
        return pid;
      }
    }
    return 0;
  }

 private:
  uint32_t resourceIdMask_ = 0;
  std::vector<std::pair<uint32_t, pid_t>> pids_;  // by resource base
};

}  // namespace

class LinuxDesktop::X11Windows {
 public:
  explicit X11Windows(Display* display)
      : display_(display),
        connection_(XGetXCBConnection(display)),
        root_(static_cast<xcb_window_t>(DefaultRootWindow(display))),
        resourceIdMask_(xcb_get_setup(connection_)->resource_id_mask) {
    // The extension query and the atoms go out together.
    xcb_prefetch_extension_data(connection_, &xcb_res_id);
    const std::pair<const char*, xcb_atom_t*> atoms[] = {
        {"_NET_WM_NAME", &netWmName_}, {"UTF8_STRING", &utf8String_},
        {"_NET_WM_PID", &netWmPid_},   {"_NET_ACTIVE_WINDOW", &netActiveWindow_},
        {"WM_STATE", &wmState_},
    };
    std::vector<xcb_intern_atom_cookie_t> requests;
    for (const auto& [name, atom] : atoms) {
      requests.push_back(xcb_intern_atom(connection_, 0, std::strlen(name), name));
    }
    for (size_t i = 0; i < requests.size(); ++i) {
      const auto reply = WaitForReply(connection_, requests[i], xcb_intern_atom_reply);
      if (reply) {
        *atoms[i].second = reply->atom;
      }
    }
    // Client ids (owner pids) came with version 1.2 of the X-Resource extension.
    const xcb_query_extension_reply_t* resource = xcb_get_extension_data(connection_, &xcb_res_id);
    if (resource != nullptr && resource->present) {
      const auto version = WaitForReply(connection_, xcb_res_query_version(connection_, 1, 2),
                                        xcb_res_query_version_reply);
      hasClientIds_ = version && (version->server_major > 1 ||
                                  (version->server_major == 1 && version->server_minor >= 2));
    }
  }

  // Four round trips when every window carries its own WM_CLASS or WM_STATE
  // (no window manager, or one that does not reparent): the stack, the state of
  // the top-level windows, their owners and texts, the legacy titles (only when
  // some window has no _NET_WM_NAME). A window manager's frames add two per
  // level searched below them.
  std::vector<WindowEntry> VisibleWindows() {
    std::vector<TopLevel> topLevels = ListableTopLevels();
    FindClientsInFrames(topLevels);
    std::erase_if(topLevels, [this](const TopLevel& topLevel) {
      return !topLevel.shown && !IsIconic(topLevel.clientState);
    });
    return Describe(topLevels);
  }

  uint32_t WindowProcessId(WindowHandle window) {
    if (window == 0) {
      return 0;
    }
    const xcb_get_property_cookie_t declaredRequest = RequestDeclaredPid(window);
    const auto ownersRequest = RequestServerKnownPids({&window, 1});
    const Property declaredPid = Collect(declaredRequest);
    const ServerKnownPids owners = Collect(ownersRequest);
    return OwnerOf(window, declaredPid, owners).value_or(0);
  }

  WindowHandle ForegroundWindow() {
    // The focus is asked for along with the active window, for when there is none.
    const xcb_get_property_cookie_t activeRequest =
        RequestProperty(root_, netActiveWindow_, XCB_ATOM_WINDOW, sizeof(uint32_t));
    const xcb_get_input_focus_cookie_t focusRequest = xcb_get_input_focus(connection_);
    const Property active = Collect(activeRequest);
    const auto focus = WaitForReply(connection_, focusRequest, xcb_get_input_focus_reply);
    xcb_window_t candidate = active.first32();
    if (candidate == XCB_NONE) {
      if (!focus || focus->focus == XCB_NONE || focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT) {
        return 0;
      }
      candidate = TopLevelOf(focus->focus);
    }
    return candidate == XCB_NONE ? 0 : ClientWindowOf(candidate);
  }

 private:
  struct MarkerRequests {
    xcb_get_property_cookie_t wmClass;
    xcb_get_property_cookie_t wmState;
  };

  xcb_get_property_cookie_t RequestProperty(xcb_window_t window, xcb_atom_t property,
                                            xcb_atom_t type, uint32_t maxBytes) {
    return xcb_get_property(connection_, 0, window, property, type, 0, (maxBytes + 3) / 4);
  }
  xcb_get_property_cookie_t RequestWmState(xcb_window_t window) {
    return RequestProperty(window, wmState_, wmState_, 2 * sizeof(uint32_t));
  }
  xcb_get_property_cookie_t RequestDeclaredPid(xcb_window_t window) {
    return RequestProperty(window, netWmPid_, XCB_ATOM_CARDINAL, sizeof(uint32_t));
  }
  // WM_CLASS (the class name) and WM_STATE: either one marks the application's window.
  MarkerRequests RequestMarkers(xcb_window_t window) {
    return {RequestProperty(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, kPropertyBytesLimit),
            RequestWmState(window)};
  }

  Property Collect(xcb_get_property_cookie_t request) {
    return Property(WaitForReply(connection_, request, xcb_get_property_reply));
  }

  // One X-Resource query for the owners of all `windows`; none without client ids.
  std::optional<xcb_res_query_client_ids_cookie_t> RequestServerKnownPids(
      std::span<const xcb_window_t> windows) {
    if (!hasClientIds_ || windows.empty()) {
      return std::nullopt;
    }
    std::vector<xcb_res_client_id_spec_t> ownerQueries;
    ownerQueries.reserve(windows.size());
    for (const xcb_window_t window : windows) {
      ownerQueries.push_back({window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID});
    }
    return xcb_res_query_client_ids(connection_, static_cast<uint32_t>(ownerQueries.size()),
                                    ownerQueries.data());
  }

  ServerKnownPids Collect(const std::optional<xcb_res_query_client_ids_cookie_t>& request) {
    if (!request) {
      return {};
    }
    const auto reply = WaitForReply(connection_, *request, xcb_res_query_client_ids_reply);
    return reply ? ServerKnownPids(*reply, resourceIdMask_) : ServerKnownPids();
  }

  // The owner's process id (0 when unknown), nothing when the window is gone.
  // The X-Resource extension names the client that created the window; the
  // _NET_WM_PID property the application set is the fallback (a remote client
  // has no pid the server knows). The property request also tells whether the
  // window exists: the server answers client ids for any id whose client is
  // still connected.
  static std::optional<uint32_t> OwnerOf(xcb_window_t window, const Property& declaredPid,
                                         const ServerKnownPids& owners) {
    if (!declaredPid.read()) {
      return std::nullopt;
    }
    if (const pid_t pid = owners.Of(window); pid > 0) {
      return static_cast<uint32_t>(pid);
    }
    return declaredPid.first32();
  }

  std::vector<xcb_window_t> Children(xcb_window_t window) {
    const auto tree =
        WaitForReply(connection_, xcb_query_tree(connection_, window), xcb_query_tree_reply);
    if (!tree) {
      return {};
    }
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    return {children, children + xcb_query_tree_children_length(tree.get())};
  }

  // The children of the root that may be listed, top of the stack first: the
  // shown ones and the unmapped ones a window manager may have minimised. Those
  // that carry WM_CLASS or WM_STATE are their own client.
  std::vector<TopLevel> ListableTopLevels() {
    // The server lists children bottom to top.
    std::vector<xcb_window_t> stack = Children(root_);
    std::reverse(stack.begin(), stack.end());
    struct Requests {
      xcb_get_window_attributes_cookie_t attributes;
      MarkerRequests markers;
    };
    std::vector<Requests> requests;
    requests.reserve(stack.size());
    for (const xcb_window_t window : stack) {
      requests.push_back({xcb_get_window_attributes(connection_, window), RequestMarkers(window)});
    }
    std::vector<TopLevel> topLevels;
    for (size_t i = 0; i < stack.size(); ++i) {
      const auto attributes =
          WaitForReply(connection_, requests[i].attributes, xcb_get_window_attributes_reply);
      std::optional<TopLevel> topLevel = CollectMarkers(stack[i], requests[i].markers);
      if (!attributes || !topLevel) {
        continue;  // destroyed meanwhile
      }
      topLevel->shown = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
      // A window manager unmaps a minimised window (and its frame); menus and tooltips
      // (override-redirect) are never minimised.
      if (!topLevel->shown &&
          (attributes->map_state != XCB_MAP_STATE_UNMAPPED || attributes->override_redirect)) {
        continue;
      }
      topLevels.push_back(std::move(*topLevel));
    }
    return topLevels;
  }

  // A top-level window with its own WM_CLASS and WM_STATE; its client is known
  // when it carries either. Nothing when the window is gone.
  std::optional<TopLevel> CollectMarkers(xcb_window_t window, const MarkerRequests& requests) {
    Property wmClass = Collect(requests.wmClass);
    Property wmState = Collect(requests.wmState);
    if (!wmClass.read()) {
      return std::nullopt;
    }
    TopLevel topLevel;
    topLevel.window = window;
    if (wmClass.exists() || wmState.exists()) {
      topLevel.client = window;
    }
    topLevel.clientClass = std::move(wmClass);
    topLevel.clientState = std::move(wmState);
    return topLevel;
  }

  // The client of each top-level window whose client is not known yet (a window
  // manager's frame, which carries neither WM_CLASS nor WM_STATE): the nearest
  // window below it that carries WM_STATE, breadth first (the client sits right
  // below a plain frame, one or two levels lower in decorated ones), at most
  // kClientSearchLimit windows below it; otherwise the window itself. The
  // frames are searched side by side, a level of all of them per two round
  // trips: the windows of the level, then their WM_STATE.
  void FindClientsInFrames(std::span<TopLevel> topLevels) {
    struct Search {
      TopLevel* topLevel;
      std::vector<xcb_window_t> level;  // the windows whose children come next
      size_t searched = 0;              // windows looked at so far
    };
    std::vector<Search> searches;
    for (TopLevel& topLevel : topLevels) {
      if (topLevel.client == XCB_NONE) {
        searches.push_back({&topLevel, {topLevel.window}});
      }
    }
    while (!searches.empty()) {
      // The next level: the children of this level's windows in order, as many as
      // each search may still look at.
      std::vector<xcb_query_tree_cookie_t> treeRequests;
      for (const Search& search : searches) {
        for (const xcb_window_t window : search.level) {
          treeRequests.push_back(xcb_query_tree(connection_, window));
        }
      }
      auto treeRequest = treeRequests.begin();
      for (Search& search : searches) {
        std::vector<xcb_window_t> below;
        for (size_t i = 0; i < search.level.size(); ++i) {
          const auto tree = WaitForReply(connection_, *treeRequest++, xcb_query_tree_reply);
          if (!tree) {
            continue;  // destroyed meanwhile: no children
          }
          const xcb_window_t* children = xcb_query_tree_children(tree.get());
          const size_t room = kClientSearchLimit - search.searched - below.size();
          const size_t count =
              std::min(static_cast<size_t>(xcb_query_tree_children_length(tree.get())), room);
          below.insert(below.end(), children, children + count);
        }
        search.level = std::move(below);
      }

      std::vector<xcb_get_property_cookie_t> stateRequests;
      for (const Search& search : searches) {
        for (const xcb_window_t window : search.level) {
          stateRequests.push_back(RequestWmState(window));
        }
      }
      auto stateRequest = stateRequests.begin();
      for (Search& search : searches) {
        TopLevel& topLevel = *search.topLevel;
        for (const xcb_window_t child : search.level) {
          Property state = Collect(*stateRequest++);
          if (topLevel.client != XCB_NONE) {
            continue;  // decided earlier in this level; the reply is only collected
          }
          if (state.exists()) {
            topLevel.client = child;
            topLevel.clientClass.reset();
            topLevel.clientState = std::move(state);
          } else if (++search.searched == kClientSearchLimit) {
            topLevel.client = topLevel.window;
          }
        }
        if (topLevel.client == XCB_NONE && search.level.empty()) {
          topLevel.client = topLevel.window;
        }
      }
      std::erase_if(searches,
                    [](const Search& search) { return search.topLevel->client != XCB_NONE; });
    }
  }

  // The application's window for a top-level window (see FindClientsInFrames);
  // 0 when the window is gone.
  WindowHandle ClientWindowOf(xcb_window_t window) {
    std::optional<TopLevel> topLevel = CollectMarkers(window, RequestMarkers(window));
    if (!topLevel) {
      return 0;
    }
    FindClientsInFrames({&*topLevel, 1});
    return topLevel->client;
  }

  // The child of the root that holds `window`; XCB_NONE for the root or a window
  // that is gone. One round trip per level: the focus is rarely deep.
  xcb_window_t TopLevelOf(xcb_window_t window) {
    while (window != root_) {
      const auto tree =
          WaitForReply(connection_, xcb_query_tree(connection_, window), xcb_query_tree_reply);
      if (!tree) {
        return XCB_NONE;
      }
      if (tree->parent == root_) {
        return window;
      }
      window = tree->parent;
    }
    return XCB_NONE;
  }

  // Whether the window manager keeps the window minimised: WM_STATE holds IconicState.
  // A withdrawn window (WithdrawnState, or no WM_STATE at all) is not.
  bool IsIconic(const Property& wmState) const {
    return wmState.type() == wmState_ && wmState.first32() == kIconicState;
  }

  // Owner, class and title of each listed window's client, in one round trip;
  // those without a _NET_WM_NAME take one more for WM_NAME. Windows gone
  // meanwhile are left out.
  std::vector<WindowEntry> Describe(std::vector<TopLevel>& topLevels) {
    struct Requests {
      xcb_get_property_cookie_t declaredPid;
      xcb_get_property_cookie_t title;
      std::optional<xcb_get_property_cookie_t> wmClass;  // when not read already
    };
    std::vector<Requests> requests;
    std::vector<xcb_window_t> clients;
    requests.reserve(topLevels.size());
    clients.reserve(topLevels.size());
    for (const TopLevel& topLevel : topLevels) {
      const xcb_window_t client = topLevel.client;
      clients.push_back(client);
      Requests& sent = requests.emplace_back();
      sent.declaredPid = RequestDeclaredPid(client);
      sent.title = RequestProperty(client, netWmName_, utf8String_, kPropertyBytesLimit);
      if (!topLevel.clientClass) {
        sent.wmClass =
            RequestProperty(client, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, kPropertyBytesLimit);
      }
    }
    const ServerKnownPids owners = Collect(RequestServerKnownPids(clients));

    std::vector<WindowEntry> entries;
    std::vector<size_t> untitled;  // entries whose title comes from WM_NAME
    for (size_t i = 0; i < topLevels.size(); ++i) {
      const Property declaredPid = Collect(requests[i].declaredPid);
      const Property title = Collect(requests[i].title);
      if (requests[i].wmClass) {
        topLevels[i].clientClass = Collect(*requests[i].wmClass);
      }
      const std::optional<uint32_t> owner = OwnerOf(clients[i], declaredPid, owners);
      if (!owner) {
        continue;  // destroyed meanwhile
      }
      WindowEntry& entry = entries.emplace_back();
      entry.window = static_cast<WindowHandle>(clients[i]);
      entry.processId = *owner;
      entry.className =
          CutUtf8(ClassFromWmClass(topLevels[i].clientClass->bytes()), kWindowTextLimit);
      if (title.type() == utf8String_) {
        entry.title = CutUtf8(title.bytes(), kWindowTextLimit);
      }
      if (entry.title.empty()) {
        untitled.push_back(entries.size() - 1);
      }
    }

    std::vector<xcb_get_property_cookie_t> nameRequests;
    nameRequests.reserve(untitled.size());
    for (const size_t index : untitled) {
      nameRequests.push_back(RequestProperty(entries[index].window, XCB_ATOM_WM_NAME,
                                             XCB_GET_PROPERTY_TYPE_ANY, kPropertyBytesLimit));
    }
    for (size_t i = 0; i < untitled.size(); ++i) {
      entries[untitled[i]].title =
          CutUtf8(LegacyTitleOf(Collect(nameRequests[i])), kWindowTextLimit);
    }
    return entries;
  }

  // WM_NAME as UTF-8: STRING is Latin-1, UTF8_STRING is taken as is, and other
  // encodings (COMPOUND_TEXT) go through Xlib's converter when the locale
  // supports it, otherwise stay as they are.
  std::string LegacyTitleOf(const Property& wmName) {
    if (wmName.format() != 8) {
      return {};
    }
    if (wmName.type() == XCB_ATOM_STRING) {
      return Latin1ToUtf8(wmName.bytes());
    }
    std::string text(wmName.bytes());
    if (wmName.type() != utf8String_) {
      // The converter gets a copy that ends in a null byte, as Xlib's own replies do.
      XTextProperty property{reinterpret_cast<unsigned char*>(text.data()), wmName.type(), 8,
                             text.size()};
      char** list = nullptr;
      int listCount = 0;
      if (Xutf8TextPropertyToTextList(display_.get(), &property, &list, &listCount) >= Success &&
          listCount > 0) {
        std::string converted = list[0];
        XFreeStringList(list);
        return converted;
      }
      if (list != nullptr) {
        XFreeStringList(list);
      }
    }
    return text;
  }

  std::unique_ptr<Display, DisplayCloser> display_;
  xcb_connection_t* connection_;  // Xlib's own, closed with the display
  xcb_window_t root_;
  uint32_t resourceIdMask_;
  xcb_atom_t netWmName_ = XCB_ATOM_NONE;
  xcb_atom_t utf8String_ = XCB_ATOM_NONE;
  xcb_atom_t netWmPid_ = XCB_ATOM_NONE;
  xcb_atom_t netActiveWindow_ = XCB_ATOM_NONE;
  xcb_atom_t wmState_ = XCB_ATOM_NONE;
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
