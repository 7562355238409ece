/* A Windows program that looks to the modifier as the game does under Wine: a window of the
 * game's class and title, the version text and one party member at the game's own addresses.
 * Built with mingw-w64 and run by Wine in the end-to-end test.
 *
 * Wine keeps the low addresses of a 64-bit process for itself, so the game's fixed addresses are
 * kept inside this program's own image: it loads at 0x400000 (no relocation) and its zero-filled
 * array below spans the addresses the test uses. */
#include <string.h>
#include <windows.h>

#define GAME_MEMORY_BYTES (12u << 20)
static unsigned char g_game_memory[GAME_MEMORY_BYTES];

#define VERSION_TEXT_ADDR 0x604268u
#define PARTY_ADDR 0xC0F160u
#define MEMBER_FLAGS_ADDR 0xC11124u
#define GAME_MODE_ADDR 0xF7D71Cu
#define FIELD_MODE 1
#define JING_MAX_OFFSET 0x4u
#define JING_OFFSET 0x154u

/* The byte of the array at a game address; NULL when the image does not span it. */
static unsigned char* At(unsigned int address) {
  const ULONG_PTR first = (ULONG_PTR)g_game_memory;
  if (address < first || address + 16u > first + GAME_MEMORY_BYTES) {
    return NULL;
  }
  return g_game_memory + (address - first);
}

static void Put32(unsigned int address, int value) {
  memcpy(At(address), &value, sizeof value);
}

static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(window, message, w, l);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show) {
  (void)previous;
  (void)commandLine;
  static const char kGameWindow[] = "QRX7A--NORVANTA.sh";
  static const char kVersionText[] = "QRX7A v1.2";

  if (!At(VERSION_TEXT_ADDR) || !At(PARTY_ADDR + JING_OFFSET) || !At(MEMBER_FLAGS_ADDR) ||
      !At(GAME_MODE_ADDR)) {
    return 2; /* loaded somewhere else: the addresses are not ours */
  }
  memcpy(At(VERSION_TEXT_ADDR), kVersionText, sizeof kVersionText);
  Put32(PARTY_ADDR, 12);                  /* level */
  Put32(PARTY_ADDR + JING_MAX_OFFSET, 500); /* 精, maximum */
  Put32(PARTY_ADDR + JING_OFFSET, 120);     /* 精, current */
  *At(MEMBER_FLAGS_ADDR) = 1;             /* member 0 travels in the party */
  Put32(GAME_MODE_ADDR, FIELD_MODE);

  WNDCLASSA windowClass;
  memset(&windowClass, 0, sizeof windowClass);
  windowClass.lpfnWndProc = WindowProcedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursor(NULL, IDC_ARROW);
  windowClass.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
  windowClass.lpszClassName = kGameWindow;
  if (!RegisterClassA(&windowClass)) {
    return 3;
  }
  HWND window = CreateWindowA(kGameWindow, kGameWindow, WS_OVERLAPPEDWINDOW, 40, 40, 320, 200,
                              NULL, NULL, instance, NULL);
  if (!window) {
    return 4;
  }
  ShowWindow(window, show ? show : SW_SHOWNORMAL);
  UpdateWindow(window);

  MSG message;
  while (GetMessageA(&message, NULL, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return 0;
}
