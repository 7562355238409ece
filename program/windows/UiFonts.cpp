// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/windows/UiFonts.h"

#include <windows.h>

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QString>
#include <array>
#include <cwchar>

namespace vellmora {

namespace {

// The families Windows and Wine name their interface fonts by: the application's font, the
// message, menu and status fonts, the dialog font and the aliases that stand for it.
constexpr const wchar_t* kUiFontNames[] = {
    L"MS Shell Dlg", L"MS Shell Dlg 2",       L"Tahoma",
    L"Segoe UI",     L"Microsoft Sans Serif", L"MS Sans Serif"};

// A family of which Qt knows no style is one it has no face for, though it may know its name
// (Qt lists the dialog font's alias itself); asked for it, Qt would take any face it has.
bool QtHasFaceOf(const QString& family) {
  return !QFontDatabase::styles(family).isEmpty();
}

void DrawWithGdiFace(const QString& family) {
  if (family.isEmpty() || QtHasFaceOf(family) || !QFont::substitutes(family).isEmpty()) {
    return;
  }
  const QString face = QString::fromStdWString(GdiFaceOf(family.toStdWString()));
  if (!face.isEmpty() && face.compare(family, Qt::CaseInsensitive) != 0 && QtHasFaceOf(face)) {
    QFont::insertSubstitution(family, face);
  }
}

}  // namespace

std::wstring GdiFaceOf(const std::wstring& family) {
  LOGFONTW wanted{};
  wanted.lfHeight = -12;
  wanted.lfCharSet = DEFAULT_CHARSET;
  std::wcsncpy(wanted.lfFaceName, family.c_str(), LF_FACESIZE - 1);
  const HFONT font = ::CreateFontIndirectW(&wanted);
  if (font == nullptr) {
    return {};
  }
  std::wstring face;
  if (const HDC screen = ::GetDC(nullptr)) {
    const HGDIOBJ previous = ::SelectObject(screen, font);
    std::array<wchar_t, LF_FACESIZE> name{};
    if (::GetTextFaceW(screen, static_cast<int>(name.size()), name.data()) > 0) {
      face.assign(name.data());
    }
    ::SelectObject(screen, previous);
    ::ReleaseDC(nullptr, screen);
  }
  ::DeleteObject(font);
  return face;
}

void DrawUiFontsWithGdiFaces() {
  if (qGuiApp == nullptr) {
    return;
  }
  DrawWithGdiFace(QGuiApplication::font().family());
  for (const wchar_t* name : kUiFontNames) {
    DrawWithGdiFace(QString::fromWCharArray(name));
  }
}

}  // namespace vellmora
