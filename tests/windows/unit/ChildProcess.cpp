// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/windows/unit/ChildProcess.h"

#include <windows.h>

#include <cstdio>
#include <iostream>
#include <sstream>

#include "tests/windows/unit/LowMemory.h"

namespace vellmora::test {

std::byte ChildPattern(size_t page, size_t index) {
  return static_cast<std::byte>((index * (7 + 4 * page) + 3 + page) & 0xFF);
}

ChildProcess::ChildProcess() {
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE childIn = nullptr;
  HANDLE childOut = nullptr;
  if (!::CreatePipe(&childIn, &toChild_, &inherited, 0) ||
      !::CreatePipe(&fromChild_, &childOut, &inherited, 0)) {
    error_ = "no pipe: " + std::to_string(::GetLastError());
    return;
  }
  // Our ends stay with us.
  ::SetHandleInformation(toChild_, HANDLE_FLAG_INHERIT, 0);
  ::SetHandleInformation(fromChild_, HANDLE_FLAG_INHERIT, 0);

  wchar_t self[MAX_PATH];
  ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring commandLine = L"\"" + std::wstring(self) + L"\" --child";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = childIn;
  startup.hStdOutput = childOut;
  startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION info{};
  const bool created = ::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0,
                                        nullptr, nullptr, &startup, &info);
  ::CloseHandle(childIn);
  ::CloseHandle(childOut);
  if (!created) {
    error_ = "CreateProcessW failed: " + std::to_string(::GetLastError());
    return;
  }
  ::CloseHandle(info.hThread);
  process_ = info.hProcess;
  pid_ = info.dwProcessId;
  const std::string ready = Ask("");
  unsigned long base = 0;
  if (std::sscanf(ready.c_str(), "ready %lx", &base) != 1) {
    error_ = "the child did not start: \"" + ready + "\"";
    return;
  }
  base_ = static_cast<uint32_t>(base);
}

ChildProcess::~ChildProcess() {
  Quit();
  for (HANDLE handle : {process_, toChild_, fromChild_}) {
    if (handle) {
      ::CloseHandle(handle);
    }
  }
}

std::string ChildProcess::Ask(const std::string& line) {
  DWORD count = 0;
  if (!line.empty()) {
    const std::string sent = line + "\n";
    if (!::WriteFile(toChild_, sent.data(), static_cast<DWORD>(sent.size()), &count, nullptr)) {
      return {};
    }
  }
  std::string answer;
  char c = 0;
  while (::ReadFile(fromChild_, &c, 1, &count, nullptr) && count == 1 && c != '\n') {
    answer += c;
  }
  return answer;
}

std::vector<std::byte> ChildProcess::Bytes(uint32_t address, size_t count) {
  std::ostringstream request;
  request << "dump " << std::hex << address << ' ' << std::dec << count;
  std::istringstream answer(Ask(request.str()));
  std::vector<std::byte> bytes;
  unsigned value = 0;
  while (answer >> std::hex >> value) {
    bytes.push_back(static_cast<std::byte>(value));
  }
  return bytes;
}

void ChildProcess::Quit() {
  if (process_ && ::WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) {
    Ask("quit");
    if (::WaitForSingleObject(process_, 10000) == WAIT_TIMEOUT) {
      ::TerminateProcess(process_, 1);
      ::WaitForSingleObject(process_, 10000);
    }
  }
}

int RunChild() {
  LowMemory memory(ChildProcess::kPages);
  if (!memory.valid() || !memory.Commit(0, ChildProcess::kPages, PAGE_READWRITE)) {
    std::cout << "no memory below 4 GiB" << std::endl;
    return 1;
  }
  for (size_t page = 0; page < ChildProcess::kPages; ++page) {
    for (size_t i = 0; i < kPageSize; ++i) {
      memory.bytes(page)[i] = ChildPattern(page, i);
    }
  }
  if (!memory.Protect(ChildProcess::kReadOnlyPage, 1, PAGE_READONLY) ||
      !memory.Protect(ChildProcess::kCodePage, 1, PAGE_EXECUTE_READ)) {
    std::cout << "no protection" << std::endl;
    return 1;
  }
  std::cout << "ready " << std::hex << memory.address() << std::endl;
  std::string line;
  while (std::getline(std::cin, line) && line != "quit") {
    std::istringstream request(line);
    std::string command;
    unsigned long address = 0;
    size_t count = 0;
    request >> command >> std::hex >> address >> std::dec >> count;
    const auto* bytes = reinterpret_cast<const unsigned char*>(static_cast<uintptr_t>(address));
    for (size_t i = 0; i < count; ++i) {
      std::cout << std::hex << static_cast<unsigned>(bytes[i]) << ' ';
    }
    std::cout << std::endl;
  }
  return 0;
}

}  // namespace vellmora::test
