// SPDX-License-Identifier: GPL-3.0-or-later
// Every box the player can type into, on every page, fed a table of awkward inputs: nothing
// may crash, and what reaches the game is what the number rule makes of the box's text
// (integer fields its low bits, float fields the leading number, texts their GBK form cut
// on a character boundary).

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>
#include <array>
#include <bit>
#include <cstring>
#include <map>
#include <optional>
#include <vector>

#include "app/NumberEntry.h"
#include "app/RefreshTimers.h"
#include "core/FormTimer.h"
#include "program/MainWindow.h"
#include "tests/fixtures/FakeGame.h"
#include "tests/fixtures/FakePlatform.h"
#include "tests/fixtures/WholeWindow.h"
#include "tests/misc/MiscSeededGame.h"

namespace vellmora {

namespace {

constexpr uint32_t kTablesRegion = 0x977000;
constexpr uint32_t kTablesRegionSize = 0xD6000;
constexpr uint32_t kFlags = 0xC11124;
constexpr std::byte kSentinel{0xA5};

enum class Entry { Typed, Pasted };

struct BadInput {
  const char* label;
  QString text;
  Entry entry;
};

std::vector<BadInput> BadInputs() {
  return {
      {"empty", QString(), Entry::Typed},
      {"minus", QStringLiteral("-"), Entry::Typed},
      {"plus", QStringLiteral("+"), Entry::Typed},
      {"huge exponent", QStringLiteral("1e99"), Entry::Typed},
      {"negative huge exponent", QStringLiteral("-1e99"), Entry::Typed},
      {"nan", QStringLiteral("nan"), Entry::Typed},
      {"inf", QStringLiteral("inf"), Entry::Typed},
      {"hex", QStringLiteral("0x10"), Entry::Typed},
      {"10,000 digits", QString(10000, u'9'), Entry::Pasted},
      {"10,000 Chinese characters", QString(10000, QChar(0x6C49)), Entry::Pasted},
      {"full-width digits", QStringLiteral("\uFF11\uFF12\uFF13"), Entry::Typed},
      {"not in GBK", QStringLiteral("\U0001F600\u20AC\u0E01"), Entry::Pasted},
      {"several lines", QStringLiteral("-77\n88\r\n99"), Entry::Pasted},
  };
}

// How a box stores what is typed into it, told from what it writes for "12.5".
enum class FieldKind { Int, Float, FloatOfInteger, Double, DoubleOfInteger, Text, Derived };

struct Written {
  uint32_t address = 0;
  size_t size = 0;
  FieldKind kind = FieldKind::Derived;
};

QByteArray Gbk(const QString& text) {
  QStringEncoder encoder("GBK");
  return encoder.encode(text);
}

template <typename T>
std::vector<std::byte> BytesOf(T value) {
  const auto array = std::bit_cast<std::array<std::byte, sizeof(T)>>(value);
  return {array.begin(), array.end()};
}

std::vector<std::byte> LowBytes(int64_t value, size_t size) {
  std::vector<std::byte> bytes(size);
  for (size_t i = 0; i < size; ++i) {
    bytes[i] = static_cast<std::byte>((static_cast<uint64_t>(value) >> (8 * i)) & 0xff);
  }
  return bytes;
}

struct Harness {
  test::FakePlatform fakes;
  AppContext context{fakes.Create()};
  test::FakeGame game{*fakes.memory, *fakes.desktop};
  test::MiscSeededGame misc{fakes, game};
  test::WholeWindow window{context};
  QStringList dialogs;
  QTimer dialogCloser;

  Harness() {
    game.Start();
    FakeProcessMemory& memory = *fakes.memory;
    // The interface, battle and volume objects, the titles, the game tables, four members.
    misc.Seed();
    memory.MapRegion(game.pid(), 0x228F000, 0x11000);
    memory.MapRegion(game.pid(), kTablesRegion, kTablesRegionSize);
    for (int m = 0; m < 5; ++m) {
      const uint8_t present = m < 4 ? 1 : 0;
      memory.Poke(game.pid(), kFlags + static_cast<uint32_t>(m),
                  std::as_bytes(std::span(&present, 1)));
    }
    emit window.attachTimer().ticked();
    Q_ASSERT(context.session.TargetPid == test::FakeGame::kPid);
    // A box that answers bad input with a message must not leave the test waiting on it.
    dialogCloser.setInterval(20);
    QObject::connect(&dialogCloser, &QTimer::timeout, [this] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        dialogs << modal->objectName() + ":" + modal->windowTitle();
        modal->close();
      }
    });
    dialogCloser.start();
    window.resize(1280, 800);
    window.show();
    for (int page = 0; page < window.pages().count(); ++page) {
      window.pages().setCurrentIndex(page);
    }
    // One refresh of every page, then no timer runs: each entry meets the same game state.
    RefreshTimers& refresh = context.refreshTimers;
    for (FormTimer* timer : {&refresh.attributes(), &refresh.roster(), &refresh.battle(),
                             &refresh.titles(), &refresh.misc()}) {
      emit timer->ticked();
      timer->setPeriod(0);
    }
    window.attachTimer().setPeriod(0);
    for (FormTimer* timer : window.findChildren<FormTimer*>()) {
      timer->setPeriod(0);
    }
  }

  bool Peek(uint32_t address, std::span<std::byte> out) {
    return fakes.memory->Peek(game.pid(), address, out);
  }
  std::vector<std::byte> Bytes(uint32_t address, size_t size) {
    std::vector<std::byte> bytes(size);
    if (!Peek(address, bytes)) {
      return {};
    }
    return bytes;
  }
  void Fill(const std::vector<Written>& fields) {
    for (const Written& field : fields) {
      const std::vector<std::byte> sentinel(field.size, kSentinel);
      fakes.memory->Poke(game.pid(), field.address, sentinel);
    }
  }
};

// Types or pastes `text` over the box's whole content, as the player does.
void Enter(QWidget* box, const QString& text, Entry entry) {
  box->setFocus();
  QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
  if (entry == Entry::Pasted) {
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
  } else if (text.isEmpty()) {
    QTest::keyClick(box, Qt::Key_Backspace);
  } else {
    // Characters outside ASCII arrive as text without a key of their own, as from an
    // input method.
    for (qsizetype i = 0; i < text.size(); ++i) {
      if (text[i].unicode() < 0x80) {
        QTest::keyClick(box, text[i].toLatin1());
      } else {
        const qsizetype length = text[i].isHighSurrogate() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, text.mid(i, length),
                            Qt::NoModifier);
        i += length - 1;
      }
    }
  }
  QCoreApplication::processEvents();
}

QString Hex(const std::vector<std::byte>& bytes) {
  return QString::fromLatin1(
      QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()))
          .toHex(' '));
}

// Boxes whose field only holds a range of values: the entered number is held to it.
struct Range {
  int64_t low;
  int64_t high;
};
std::optional<Range> DefinedRange(const QString& objectName) {
  static const std::map<QString, Range> ranges = {
      {QStringLiteral("编辑框3"), {0, 100}},  // a member's level
  };
  const auto it = ranges.find(objectName);
  return it == ranges.end() ? std::nullopt : std::optional<Range>(it->second);
}

// Boxes whose value the game gets from a button beside them, not from the typing itself.
QString ButtonThatWrites(const QString& objectName) {
  static const std::map<QString, QString> buttons = {
      {QStringLiteral("编辑框49"), QStringLiteral("超级按钮16")},   // every bead to this value
      {QStringLiteral("编辑框243"), QStringLiteral("超级按钮83")},  // the dialogue's new text
  };
  const auto it = buttons.find(objectName);
  return it == buttons.end() ? QString() : it->second;
}

QString TextOf(QWidget* box) {
  if (auto* line = qobject_cast<QLineEdit*>(box)) {
    return line->text();
  }
  return static_cast<QPlainTextEdit*>(box)->toPlainText();
}

QString Describe(QWidget* box) {
  QString path = box->objectName();
  for (QWidget* up = box->parentWidget(); up; up = up->parentWidget()) {
    if (!up->objectName().isEmpty() && !up->objectName().startsWith(u"qt_")) {
      path = up->objectName() + "/" + path;
      break;
    }
  }
  return path;
}

class BadInputTest : public QObject {
  Q_OBJECT

 private slots:
  void everyBoxGivesTheRuleValueForEveryBadInput();
};

void BadInputTest::everyBoxGivesTheRuleValueForEveryBadInput() {
  Harness h;
  FakeProcessMemory& memory = *h.fakes.memory;

  // Every box a player can type into, with the page that shows it.
  std::vector<std::pair<int, QWidget*>> boxes;
  for (int page = 0; page < h.window.pages().count(); ++page) {
    QWidget* pageWidget = h.window.pages().widget(page);
    for (QLineEdit* line : pageWidget->findChildren<QLineEdit*>()) {
      if (!line->isReadOnly()) {
        boxes.emplace_back(page, line);
      }
    }
    for (QPlainTextEdit* text : pageWidget->findChildren<QPlainTextEdit*>()) {
      if (!text->isReadOnly()) {
        boxes.emplace_back(page, text);
      }
    }
  }
  QVERIFY(boxes.size() > 100);

  const std::vector<BadInput> inputs = BadInputs();
  int writingBoxes = 0;
  int derivedBoxes = 0;
  int textBoxes = 0;
  QStringList unreachableBoxes;
  int attempts = 0;
  QStringList faults;
  QStringList silentBoxes;

  for (const auto& [page, box] : boxes) {
    h.window.pages().setCurrentIndex(page);
    if (!box->isEnabled() || !box->isVisible()) {
      unreachableBoxes << Describe(box);
      continue;
    }
    // What the box writes for a plain entry, mapping memory where it writes into nothing
    // so that every field it reaches can be read back. A box that writes nothing outside a
    // battle is tried again in one.
    QAbstractButton* apply = nullptr;
    if (const QString name = ButtonThatWrites(box->objectName()); !name.isEmpty()) {
      apply = h.window.findChild<QAbstractButton*>(name);
      QVERIFY2(apply, qPrintable(name));
    }
    // The box by value: Clang before 16 cannot capture a structured binding.
    const auto enter = [&, box = box](const QString& text, Entry entry) {
      Enter(box, text, entry);
      if (apply) {
        QTest::mouseClick(apply, Qt::LeftButton);
        QCoreApplication::processEvents();
      }
    };
    std::vector<Written> fields;
    for (const bool inBattle : {false, true}) {
      h.misc.SetInBattle(inBattle);
      for (int round = 0; round < 3; ++round) {
        memory.ClearTransfers();
        enter(QStringLiteral("12.5"), Entry::Pasted);
        bool mappedMore = false;
        fields.clear();
        for (const auto& transfer : memory.transfers()) {
          if (!transfer.write) {
            continue;
          }
          if (h.Bytes(transfer.address, transfer.size).empty()) {
            const uint32_t base = transfer.address & ~0xFFFu;
            const uint64_t end = (uint64_t{transfer.address} + transfer.size + 0xFFF) & ~0xFFFull;
            memory.MapRegion(h.game.pid(), base, static_cast<uint32_t>(end - base));
            mappedMore = true;
          }
          fields.push_back({transfer.address, transfer.size, FieldKind::Derived});
        }
        if (!mappedMore) {
          break;
        }
      }
      if (!fields.empty()) {
        break;
      }
    }
    if (fields.empty()) {
      silentBoxes << Describe(box);
    } else {
      ++writingBoxes;
    }
    bool derived = false;
    std::optional<uint32_t> textAddress;
    for (Written& field : fields) {
      const std::vector<std::byte> now = h.Bytes(field.address, field.size);
      const QByteArray text = Gbk(QStringLiteral("12.5")) + '\0';
      if (field.size <= 4 && now == LowBytes(12, field.size)) {
        field.kind = FieldKind::Int;
      } else if (now == BytesOf(12.5f)) {
        field.kind = FieldKind::Float;
      } else if (now == BytesOf(12.0f)) {
        field.kind = FieldKind::FloatOfInteger;
      } else if (now == BytesOf(12.5)) {
        field.kind = FieldKind::Double;
      } else if (now == BytesOf(12.0)) {
        field.kind = FieldKind::DoubleOfInteger;
      } else if (field.size >= static_cast<size_t>(text.size()) &&
                 std::memcmp(now.data(), text.constData(), static_cast<size_t>(text.size())) == 0) {
        field.kind = FieldKind::Text;
        textAddress = field.address;
      } else {
        derived = true;
      }
    }
    // A text box also leaves a byte after its text's NUL, wherever that ends.
    derived = derived && !textAddress;
    derivedBoxes += derived ? 1 : 0;
    textBoxes += textAddress ? 1 : 0;
    const std::optional<Range> range = DefinedRange(box->objectName());

    // A box that works its value out of what the game holds starts each entry from the same
    // game state; the others start from a sentinel, so a box that writes nothing shows.
    std::map<uint32_t, std::vector<std::byte>> before;
    for (const Written& field : fields) {
      before[field.address] = h.Bytes(field.address, field.size);
    }
    struct Outcome {
      std::map<uint32_t, std::vector<std::byte>> left;
      std::vector<std::byte> lastText;  // the last write at the text's address
      bool operator==(const Outcome&) const = default;
    };
    const auto outcome = [&](const QString& text, Entry entry) {
      if (derived) {
        for (const auto& [address, bytes] : before) {
          memory.Poke(h.game.pid(), address, bytes);
        }
      } else {
        h.Fill(fields);
      }
      memory.ClearTransfers();
      enter(text, entry);
      Outcome result;
      for (const Written& field : fields) {
        result.left[field.address] = h.Bytes(field.address, field.size);
      }
      for (const auto& transfer : memory.transfers()) {
        if (transfer.write && textAddress && transfer.address == *textAddress) {
          result.lastText = h.Bytes(transfer.address, transfer.size);
        } else if (transfer.write && !result.left.count(transfer.address)) {
          result.left[transfer.address] = h.Bytes(transfer.address, transfer.size);
        }
      }
      return result;
    };

    for (const BadInput& input : inputs) {
      ++attempts;
      const Outcome got = outcome(input.text, input.entry);
      const QString shown = TextOf(box);
      const QString where = Describe(box) + " [" + input.label + "]";
      if (textAddress) {
        // A prefix of the text's GBK form, ending between characters, then its NUL.
        const std::vector<std::byte>& now = got.lastText;
        const auto* raw = reinterpret_cast<const char*>(now.data());
        const qsizetype length = qstrnlen(raw, now.size());
        const QByteArray cut(raw, length);
        QStringDecoder decoder("GBK");
        const QString decoded = decoder.decode(cut);
        if (now.empty() || length == static_cast<qsizetype>(now.size()) ||
            !Gbk(shown).startsWith(cut) || decoder.hasError() || Gbk(decoded) != cut) {
          faults << where + QString::asprintf(": text at 0x%x is not a clean cut (%lld bytes)",
                                              *textAddress, static_cast<long long>(length));
        }
        continue;
      }
      if (derived) {
        // A box that works a value out of the number: it must do with the bad text what it
        // does with the number the rule reads in it.
        const QString number = QString::number(EnteredInteger(shown));
        const Outcome expected = outcome(number, Entry::Pasted);
        if (got != expected) {
          QString detail;
          for (const auto& [address, bytes] : got.left) {
            detail += QString::asprintf(" 0x%x: ", address) + Hex(bytes) + " / " +
                      (expected.left.count(address) ? Hex(expected.left.at(address)) : "-");
          }
          faults << where + ": differs from entering " + number + detail;
        }
        continue;
      }
      const int64_t integer = range ? std::clamp(EnteredInteger(shown), range->low, range->high)
                                    : EnteredInteger(shown);
      for (const Written& field : fields) {
        const std::vector<std::byte>& now = got.left.at(field.address);
        std::vector<std::byte> want;
        switch (field.kind) {
          case FieldKind::Int:
            want = LowBytes(integer, field.size);
            break;
          case FieldKind::Float:
            want = BytesOf(static_cast<float>(LeadingNumber(shown)));
            break;
          case FieldKind::FloatOfInteger:
            want = BytesOf(static_cast<float>(integer));
            break;
          case FieldKind::Double:
            want = BytesOf(LeadingNumber(shown));
            break;
          case FieldKind::DoubleOfInteger:
            want = BytesOf(static_cast<double>(integer));
            break;
          case FieldKind::Text:
          case FieldKind::Derived:
            break;
        }
        if (now != want) {
          faults << where + QString::asprintf(": 0x%x holds ", field.address) + Hex(now) +
                        ", the rule gives " + Hex(want) + " for \"" + shown.left(20) + "\"";
        }
      }
    }
  }

  qInfo().noquote() << "boxes found:" << boxes.size()
                    << "disabled or hidden:" << unreachableBoxes.size()
                    << "writing:" << writingBoxes << "text:" << textBoxes
                    << "derived:" << derivedBoxes << "inputs per box:" << inputs.size()
                    << "entries:" << attempts << "faults:" << faults.size()
                    << "messages shown:" << h.dialogs.size();
  qInfo().noquote() << "boxes disabled or hidden:" << unreachableBoxes.join(' ');
  qInfo().noquote() << "boxes that write nothing in this game state:" << silentBoxes.join(' ');
  for (const QString& fault : faults) {
    qWarning().noquote() << fault;
  }
  QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 20).join('\n')));
}

}  // namespace

}  // namespace vellmora

QTEST_MAIN(vellmora::BadInputTest)
#include "BadInputTest.moc"
