// SPDX-License-Identifier: GPL-3.0-or-later
// The window's fonts under Wine: the faces Qt draws the interface fonts with, and a number box
// that shows its value. Needs a display, as the window tests do.

#include <windows.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QFontInfo>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <memory>
#include <string>

#include "program/windows/UiFonts.h"

namespace vellmora {
namespace {

// Dark pixels inside a box's frame: the ink of the text it draws.
int InkInside(const QImage& image) {
  int ink = 0;
  for (int y = 3; y < image.height() - 3; ++y) {
    for (int x = 3; x < image.width() - 3; ++x) {
      ink += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    }
  }
  return ink;
}

class WindowsFontsTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Wine makes windows only with a display driver, and Qt's Windows platform needs one.
    const HWND probe = ::CreateWindowExW(0, L"STATIC", L"probe", 0, 0, 0, 10, 10, nullptr, nullptr,
                                         ::GetModuleHandleW(nullptr), nullptr);
    if (probe == nullptr) {
      return;
    }
    ::DestroyWindow(probe);
    static int argc = 1;
    static char name[] = "vellmora_windows_unit_tests";
    static char* argv[] = {name, nullptr};
    application_ = std::make_unique<QApplication>(argc, argv);
    // As the program does before it makes its window.
    DrawUiFontsWithGdiFaces();
  }
  static void TearDownTestSuite() { application_.reset(); }

  void SetUp() override {
    if (!application_) {
      GTEST_SKIP() << "no window can be made (no display for Wine)";
    }
  }

  static std::unique_ptr<QApplication> application_;
};

std::unique_ptr<QApplication> WindowsFontsTest::application_;

// A number box of the window's size, holding a value of the game, draws its digits inside
// itself with the window's font.
TEST_F(WindowsFontsTest, NumberBoxDrawsItsValueInsideItself) {
  QLineEdit box(QStringLiteral("1320"));
  box.resize(80, 20);
  const QImage image = box.grab().toImage();
  EXPECT_GT(InkInside(image), 10) << "the box drew no digits with "
                                  << QFontInfo(box.font()).family().toStdString() << " for "
                                  << box.font().family().toStdString();
  // The frame alone, without the text, has no ink inside: the measure tells text from none.
  QLineEdit empty;
  empty.resize(80, 20);
  EXPECT_EQ(InkInside(empty.grab().toImage()), 0);
}

// Each name Windows gives its interface fonts is drawn with the face GDI draws it with, as in
// every other program of the system; so is the application's own font.
TEST_F(WindowsFontsTest, InterfaceFontsAreDrawnWithGdisFaces) {
  const QString names[] = {QApplication::font().family(), QStringLiteral("MS Shell Dlg"),
                           QStringLiteral("MS Shell Dlg 2"), QStringLiteral("Tahoma"),
                           QStringLiteral("MS Sans Serif")};
  for (const QString& name : names) {
    const QString gdiFace = QString::fromStdWString(GdiFaceOf(name.toStdWString()));
    ASSERT_FALSE(gdiFace.isEmpty()) << name.toStdString();
    EXPECT_EQ(QFontInfo(QFont(name)).family().toStdString(), gdiFace.toStdString())
        << "drawn for " << name.toStdString();
  }
}

}  // namespace
}  // namespace vellmora
