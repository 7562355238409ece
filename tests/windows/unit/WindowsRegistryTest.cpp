// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "platform/windows/WindowsRegistry.h"

namespace vellmora {
namespace {

// Keys under one parent of the test's own, in the 32-bit view the game reads; a Chinese key
// name and value stay whole through the UTF-16 calls.
constexpr char kParent[] = "SOFTWARE\\VellmoraUnitTest";
constexpr wchar_t kParentWide[] = L"SOFTWARE\\VellmoraUnitTest";
constexpr char kKey[] = "SOFTWARE\\VellmoraUnitTest\\仙剑";
constexpr wchar_t kKeyWide[] = L"SOFTWARE\\VellmoraUnitTest\\仙剑";

// A value as the given view of HKEY_LOCAL_MACHINE holds it (KEY_WOW64_32KEY or
// KEY_WOW64_64KEY), read without the backend.
struct StoredValue {
  DWORD type = REG_NONE;
  std::wstring text;
  DWORD number = 0;
};
std::optional<StoredValue> ReadValue(REGSAM view, const wchar_t* keyPath, const wchar_t* name) {
  HKEY key = nullptr;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyPath, 0, KEY_QUERY_VALUE | view, &key) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  StoredValue value;
  wchar_t data[512] = {};
  DWORD size = sizeof data - sizeof(wchar_t);
  const LSTATUS status =
      ::RegQueryValueExW(key, name, nullptr, &value.type, reinterpret_cast<BYTE*>(data), &size);
  ::RegCloseKey(key);
  if (status != ERROR_SUCCESS) {
    return std::nullopt;
  }
  if (value.type == REG_SZ) {
    value.text.assign(data, size / sizeof(wchar_t));
  } else if (value.type == REG_DWORD) {
    std::memcpy(&value.number, data, sizeof value.number);
  }
  return value;
}

bool KeyExists(REGSAM view, const wchar_t* keyPath) {
  HKEY key = nullptr;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyPath, 0, KEY_QUERY_VALUE | view, &key) !=
      ERROR_SUCCESS) {
    return false;
  }
  ::RegCloseKey(key);
  return true;
}

class WindowsRegistryTest : public testing::Test {
 protected:
  void SetUp() override { RemoveTestKeys(); }
  void TearDown() override { RemoveTestKeys(); }
  static void RemoveTestKeys() {
    for (const REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
      ::RegDeleteKeyExW(HKEY_LOCAL_MACHINE, kKeyWide, view, 0);
      ::RegDeleteKeyExW(HKEY_LOCAL_MACHINE, kParentWide, view, 0);
    }
  }

  WindowsRegistry registry_;
  const RegistryHive hive_ = RegistryHive::Machine();
};

TEST_F(WindowsRegistryTest, EveryHiveIsTheMachinesAndFreeToChangeUnderWine) {
  EXPECT_EQ(registry_.DefaultHive(), hive_);
  EXPECT_EQ(registry_.HiveOfGame(1234), hive_);
  EXPECT_TRUE(hive_.reachable());
  // Wine runs every program with administrator rights.
  EXPECT_EQ(registry_.HiveInUse(hive_).use, Registry::Use::Free);
}

TEST_F(WindowsRegistryTest, ValuesAreWrittenReadAndDeletedInTheGamesView) {
  // The value's text has a folder with Chinese in its name.
  ASSERT_TRUE(registry_.SetString(hive_, kKey, "路径", "C:\\游戏\\Vellmora\\"));
  ASSERT_TRUE(registry_.SetDword(hive_, kKey, "MOVIE_A", 0x1F));

  const std::optional<StoredValue> text = ReadValue(KEY_WOW64_32KEY, kKeyWide, L"路径");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->type, static_cast<DWORD>(REG_SZ));
  // Stored with its terminating null, as REG_SZ is.
  EXPECT_EQ(text->text, std::wstring(L"C:\\游戏\\Vellmora\\") + L'\0');
  const std::optional<StoredValue> number = ReadValue(KEY_WOW64_32KEY, kKeyWide, L"movie_a");
  ASSERT_TRUE(number);
  EXPECT_EQ(number->type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(number->number, 0x1Fu);
  // Only the 32-bit view has it: a 64-bit program's own HKLM\SOFTWARE does not.
  EXPECT_FALSE(KeyExists(KEY_WOW64_64KEY, kKeyWide));
  EXPECT_TRUE(KeyExists(KEY_WOW64_64KEY, L"SOFTWARE\\Wow6432Node\\VellmoraUnitTest\\仙剑"));

  // Overwritten in place, names compared without regard to case.
  ASSERT_TRUE(registry_.SetDword(hive_, "software\\vellmoraunittest\\仙剑", "movie_a", 0));
  EXPECT_EQ(ReadValue(KEY_WOW64_32KEY, kKeyWide, L"MOVIE_A")->number, 0u);

  EXPECT_TRUE(registry_.DeleteValue(hive_, kKey, "路径"));
  EXPECT_FALSE(ReadValue(KEY_WOW64_32KEY, kKeyWide, L"路径"));
  EXPECT_FALSE(registry_.DeleteValue(hive_, kKey, "路径"));
  EXPECT_FALSE(registry_.DeleteValue(hive_, "SOFTWARE\\VellmoraUnitTest\\missing", "x"));
}

TEST_F(WindowsRegistryTest, DeletesOnlyKeysWithoutSubkeys) {
  ASSERT_TRUE(registry_.SetDword(hive_, kKey, "x", 1));
  EXPECT_FALSE(registry_.DeleteKey(hive_, kParent));
  EXPECT_TRUE(KeyExists(KEY_WOW64_32KEY, kKeyWide));
  EXPECT_TRUE(registry_.DeleteKey(hive_, kKey));
  EXPECT_FALSE(KeyExists(KEY_WOW64_32KEY, kKeyWide));
  EXPECT_TRUE(registry_.DeleteKey(hive_, kParent));
  EXPECT_FALSE(KeyExists(KEY_WOW64_32KEY, kParentWide));
  EXPECT_FALSE(registry_.DeleteKey(hive_, kParent));
}

// A Wine prefix's hive (a Linux tool's, in a session kept from another build) is not this
// machine's: nothing is written to it, or to the machine's in its place.
TEST_F(WindowsRegistryTest, ChangesNothingForAHiveThatIsNotTheMachines) {
  for (const RegistryHive& other :
       {RegistryHive{"/home/player/.wine", {}}, RegistryHive{{}, "沙盒"}}) {
    SCOPED_TRACE(other.folder + other.unreachable);
    EXPECT_NE(registry_.HiveInUse(other).use, Registry::Use::Free);
    EXPECT_FALSE(registry_.SetString(other, kKey, "v", "x"));
    EXPECT_FALSE(registry_.SetDword(other, kKey, "v", 1));
    EXPECT_EQ(registry_.GamePath(other, "C:/Games"), "");
  }
  EXPECT_FALSE(KeyExists(KEY_WOW64_32KEY, kKeyWide));
  ASSERT_TRUE(registry_.SetDword(hive_, kKey, "v", 1));
  EXPECT_FALSE(registry_.DeleteValue(RegistryHive{"/home/player/.wine", {}}, kKey, "v"));
  EXPECT_FALSE(registry_.DeleteKey(RegistryHive{"/home/player/.wine", {}}, kKey));
  EXPECT_TRUE(ReadValue(KEY_WOW64_32KEY, kKeyWide, L"v"));
}

TEST_F(WindowsRegistryTest, GamePathIsTheFolderInItsWindowsForm) {
  struct Case {
    const char* folder;
    const char* path;
  };
  for (const Case c : {
           Case{"C:/Games/Vellmora", "C:\\Games\\Vellmora"},
           Case{"D:/游戏/仙剑/", "D:\\游戏\\仙剑"},
           Case{"C:/", "C:"},
           Case{"\\\\server\\share\\game", "\\\\server\\share\\game"},
       }) {
    SCOPED_TRACE(c.folder);
    EXPECT_EQ(registry_.GamePath(hive_, c.folder), c.path);
  }
}

}  // namespace
}  // namespace vellmora
