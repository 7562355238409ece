// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/ResourceUse.h"

#include <X11/Xlib.h>
#include <X11/extensions/XRes.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizer runtimes' own count of the bytes allocated and not freed (declared in
// <sanitizer/allocator_interface.h>, which gcc does not ship).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
// Takes a snapshot of what the calling process uses: open files, resident memory, heap, X server
// resources and CPU time. SampleOwnResourceUse gathers the values from small helpers that read
// /proc/self, getrusage and the X-Resource extension, and Describe turns a snapshot into text. The
// heap figure comes from the sanitizer runtime when one is built in and from malloc otherwise.
#define VELLMORA_SANITIZED_HEAP 1
#endif

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace vellmora::test {
namespace {

int CountOpenFiles() {
  int count = 0;
  std::error_code error;
  for (auto it = std::filesystem::directory_iterator("/proc/self/fd", error);
       !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
    ++count;
  }
  // When the directory cannot be opened nothing is counted, and the result is -1.
  return count - 1;  // the directory being listed
}

int64_t ResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) {
      // Skips the 6 characters of the label; stoll passes over the blanks before the number and
      // stops at the unit after it.
      return std::stoll(line.substr(6));
    }
  }
  return -1;
}

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // Adds user and system time: 1.5 s and 0.25 s give 1.75.
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

int64_t X11ResourcesOfThisProcess() {
  // Opens a connection of its own, which belongs to this process too, so whatever it holds on the
  // server falls under the count.
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    return -1;
  }
  int eventBase = 0;
  int errorBase = 0;
  int major = 0;
  int minor = 0;
  // Stays -1 until the client query succeeds, which tells "could not ask" apart from a true zero.
  int64_t total = -1;
  // Looking up clients by process ID needs version 1.2 of the extension.
  if (XResQueryExtension(display, &eventBase, &errorBase) &&
      XResQueryVersion(display, &major, &minor) && (major > 1 || (major == 1 && minor >= 2))) {
    // Client 0 stands for all clients; the mask asks for their process IDs.
    XResClientIdSpec every{0, XRES_CLIENT_ID_PID_MASK};
    long count = 0;
    XResClientIdValue* ids = nullptr;
    if (XResQueryClientIds(display, 1, &every, &count, &ids) == Success) {
      total = 0;
      for (long i = 0; i < count; ++i) {
        const auto& [clientId, idLength, idValue] = ids[i];
        const pid_t pid = XResGetClientPid(&ids[i]);
        // The server lists other programs as well. A process with several connections gets the sum
        // over them.
        if (pid != getpid()) {
          continue;
        }
        int types = 0;
        XResType* kinds = nullptr;
        // Unlike XResQueryClientIds, this call returns non-zero on success.
        if (XResQueryClientResources(display, clientId.client, &types, &kinds) != 0) {
          for (int k = 0; k < types; ++k) {
            total += kinds[k].count;
          }
          XFree(kinds);
        }
      }
      // Runs after the loop because `ids` is read on each pass.
      XResClientIdsDestroy(count, ids);
    }
  }
  XCloseDisplay(display);
  return total;
}

}  // namespace

std::string ResourceUse::Describe() const {
  std::ostringstream text;
  // Whole KiB, rounded down. CPU time is not part of the text.
  text << openFiles << " files, " << residentKiB << " KiB resident, " << heapInUseBytes / 1024
       << " KiB heap in use, " << x11Resources << " X resources";
  return text.str();
}

ResourceUse SampleOwnResourceUse() {
  ResourceUse use;
  // The X connection is closed again before the files are counted, so its socket does not show up
  // in openFiles.
  use.x11Resources = X11ResourcesOfThisProcess();
  use.openFiles = CountOpenFiles();
  use.residentKiB = ResidentKiB();
#if defined(VELLMORA_SANITIZED_HEAP)
  // A sanitizer's allocator replaces malloc's; it keeps its own count.
  use.heapInUseBytes = static_cast<int64_t>(__sanitizer_get_current_allocated_bytes());
#else
  use.heapInUseBytes = static_cast<int64_t>(mallinfo2().uordblks);
#endif
  // Taken last, so it includes the CPU time spent on the sampling above.
  use.cpuSeconds = CpuSeconds();
  return use;
}

}  // namespace vellmora::test
