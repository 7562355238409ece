// SPDX-License-Identifier: GPL-3.0-or-later
// The whole window run against a game whose memory is hostile: every word the tool may
// follow holds noise, pointers to nowhere, to themselves or into other records, huge counts,
// texts without an end, and it keeps changing while the tool refreshes, locks, walks, loads
// and runs its bulk buttons. Nothing may crash or hang, no single allocation may grow past a
// bound, and after each action every byte of the game that changed must lie in a field the
// action's page group is there to write.
//
// The run is seeded (20121010 unless CHAOS_SEED names another, so that a run of the suite
// is the same every time); CHAOS_TICKS sets its length (10,000 by default).

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <random>
#include <thread>
#include <vector>

#include "app/RefreshTimers.h"
#include "core/FormTimer.h"
#include "program/MainWindow.h"
#include "tests/fixtures/FakeGame.h"
#include "tests/fixtures/FakePlatform.h"
#include "tests/fixtures/WholeWindow.h"
#include "tests/reliability/ChaosWriteMap.h"

// The largest single allocation made while an action runs.
namespace {
std::atomic<bool> gMeasuring{false};
std::atomic<size_t> gLargestAllocation{0};

void Record(size_t size) {
  if (gMeasuring.load(std::memory_order_relaxed)) {
    size_t largest = gLargestAllocation.load(std::memory_order_relaxed);
    while (size > largest &&
           !gLargestAllocation.compare_exchange_weak(largest, size, std::memory_order_relaxed)) {
    }
  }
}
}  // namespace

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// Under a sanitizer its allocator serves every allocation and calls a hook for each: operator
// new stays the sanitizer's, which follows how memory passes between threads.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                         void (*)(const volatile void*));
namespace {
void OnAllocation(const volatile void*, size_t size) {
  Record(size);
}
void OnRelease(const volatile void*) {}
[[maybe_unused]] const int gHooksInstalled =
    __sanitizer_install_malloc_and_free_hooks(OnAllocation, OnRelease);
}  // namespace
#else
namespace {
void* Allocate(size_t size) {
  Record(size);
  if (void* block = std::malloc(size == 0 ? 1 : size)) {
    return block;
  }
  throw std::bad_alloc();
}
}  // namespace

void* operator new(size_t size) {
  return Allocate(size);
}
void* operator new[](size_t size) {
  return Allocate(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* block) noexcept {
  std::free(block);
}
void operator delete[](void* block) noexcept {
  std::free(block);
}
void operator delete(void* block, size_t) noexcept {
  std::free(block);
}
void operator delete[](void* block, size_t) noexcept {
  std::free(block);
}
#endif

namespace vellmora {

namespace {

using chaos::Capture;
using chaos::Field;
using chaos::SeenPointers;

constexpr size_t kAllocationBound = 16u << 20;
constexpr auto kActionTimeLimit = std::chrono::seconds(30);
// Timers are ticked by the test, one action at a time; a running timer is parked at a
// period that never elapses within a run, so that it stays on but never fires on its own.
constexpr int kParkedPeriodMs = 24 * 3600 * 1000;

struct Region {
  uint32_t base;
  uint32_t size;
};
// The game's static area (its tables, records and flags), the heap its pointers lead into,
// and the page of the music volume object.
constexpr std::array<Region, 3> kRegions = {{
    {0x400000, 0xC00000},
    {0x2000000, 0x300000},
    {0x21152000, 0x1000},
}};
constexpr uint32_t kVersionText = 0x604268;
constexpr char kVersion[] = "QRX7A v1.2";
constexpr uint32_t kGameMode = 0xF7D71C;
constexpr uint32_t kMapMode = 0xF6F9A4;
constexpr uint32_t kMembership = 0xC11124;

// Aborts the run, naming the action, when one action outlasts the limit.
class Watchdog {
 public:
  Watchdog() : thread_([this] { Watch(); }) {}
  ~Watchdog() {
    stop_ = true;
    thread_.join();
  }
  void Begin(const QString& action) {
    std::lock_guard lock(mutex_);
    action_ = action.toStdString();
    started_ = std::chrono::steady_clock::now();
    busy_ = true;
  }
  void End() {
    std::lock_guard lock(mutex_);
    busy_ = false;
  }

 private:
  void Watch() {
    while (!stop_) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      std::lock_guard lock(mutex_);
      if (busy_ && std::chrono::steady_clock::now() - started_ > kActionTimeLimit) {
        std::fprintf(stderr, "HANG: action \"%s\" ran longer than %lld s\n", action_.c_str(),
                     static_cast<long long>(kActionTimeLimit.count()));
        std::fflush(stderr);
        std::abort();
      }
    }
  }
  std::mutex mutex_;
  std::string action_;
  std::chrono::steady_clock::time_point started_;
  bool busy_ = false;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

uint64_t EnvNumber(const char* name, uint64_t fallback) {
  const char* text = std::getenv(name);
  return text && *text ? std::strtoull(text, nullptr, 0) : fallback;
}

// The game's memory, filled and refilled with hostile words. A shadow copy of every region
// tells which bytes an action changed.
class HostileMemory {
 public:
  HostileMemory(FakeProcessMemory& memory, int32_t pid, uint64_t seed)
      : memory_(memory), pid_(pid), random_(seed) {
    memory_.RemoveProcess(pid_);
    for (const Region& region : kRegions) {
      memory_.MapRegion(pid_, region.base, region.size);
    }
    memory_.ForEachRegion(pid_, [&](uint32_t base, std::span<std::byte> bytes) {
      regions_.push_back({base, bytes});
      for (size_t offset = 0; offset + 4 <= bytes.size(); offset += 4) {
        PutWord(bytes, offset, HostileWord(base + static_cast<uint32_t>(offset)));
      }
      shadows_.emplace_back(bytes.begin(), bytes.end());
    });
    KeepAttachable();
  }

  std::mt19937_64& random() { return random_; }

  std::optional<uint32_t> Word(uint32_t address) const {
    std::array<std::byte, 4> bytes{};
    if (!memory_.Peek(pid_, address, bytes)) {
      return std::nullopt;
    }
    return std::bit_cast<uint32_t>(bytes);
  }
  void SetWord(uint32_t address, uint32_t value) {
    memory_.Poke(pid_, address, std::bit_cast<std::array<std::byte, 4>>(value));
  }

  // Rewrites a slice of the memory: scattered words everywhere, now and then a whole run of
  // words around one of the records the tool reads, and the mode words that decide whether
  // the battle, map and party handlers act at all.
  void Stir() {
    for (int i = 0; i < 3000; ++i) {
      const size_t region = Pick(regions_.size());
      const size_t offset = Pick(regions_[region].bytes.size() / 4) * 4;
      PutWord(regions_[region].bytes, offset,
              HostileWord(regions_[region].base + static_cast<uint32_t>(offset)));
    }
    if (Pick(4) == 0) {
      static constexpr uint32_t kRecords[] = {0xC01CDC, 0xC01CE8, 0xC10CB4, 0xC10CC4,  0xC1C2FC,
                                              0xF7D718, 0xF7B074, 0xF72BF0, 0xC0F160,  0xC11124,
                                              0xC39CF8, 0xD59694, 0xF7ADF4, 0x21AE348, 0x21152C14};
      const uint32_t record = kRecords[Pick(std::size(kRecords))];
      for (uint32_t offset = 0; offset < 64; offset += 4) {
        PokeHostile(record + offset);
      }
      // Records behind whatever the pointer words now hold.
      for (uint32_t root : {0xC01CE8u, 0xF7D718u, 0xF7B074u, 0xC10CC4u}) {
        if (const auto target = Word(root)) {
          for (uint32_t offset = 0; offset < 0x40; offset += 4) {
            PokeHostile(*target + offset);
          }
        }
      }
    }
    if (Pick(2) == 0) {
      LeadChainIntoMemory();
    }
    if (Pick(8) == 0) {
      WriteEndlessText();
    }
    SetWord(kGameMode, Pick(2) ? 5 : HostileWord(kGameMode));
    SetWord(kMapMode, Pick(2) ? 2 : HostileWord(kMapMode));
    if (Pick(3) == 0) {
      for (uint32_t m = 0; m < 5; ++m) {
        const std::byte flag{static_cast<unsigned char>(Pick(3) ? 1 : Pick(256))};
        memory_.Poke(pid_, kMembership + m, std::span(&flag, 1));
      }
    }
    KeepAttachable();
    Resync();
  }

  // Every byte that differs from the shadow, reported and then taken into the shadow.
  template <typename Visit>
  void ForEachChange(Visit visit) {
    for (size_t r = 0; r < regions_.size(); ++r) {
      const std::span<std::byte> now = regions_[r].bytes;
      std::vector<std::byte>& shadow = shadows_[r];
      constexpr size_t kBlock = 4096;
      for (size_t block = 0; block < now.size(); block += kBlock) {
        const size_t size = std::min(kBlock, now.size() - block);
        if (std::memcmp(now.data() + block, shadow.data() + block, size) == 0) {
          continue;
        }
        for (size_t i = block; i < block + size; ++i) {
          if (now[i] != shadow[i]) {
            visit(regions_[r].base + static_cast<uint32_t>(i), shadow[i], now[i]);
            shadow[i] = now[i];
          }
        }
      }
    }
  }

 private:
  struct MappedRegion {
    uint32_t base;
    std::span<std::byte> bytes;
  };

  size_t Pick(size_t count) { return static_cast<size_t>(random_() % count); }

  static void PutWord(std::span<std::byte> bytes, size_t offset, uint32_t value) {
    std::memcpy(bytes.data() + offset, &value, 4);
  }

  void PokeHostile(uint32_t address) { SetWord(address, HostileWord(address)); }

  // One word of a hostile game, for the word at `address`.
  uint32_t HostileWord(uint32_t address) {
    switch (Pick(12)) {
      case 0:
      case 1:
      case 2:
        return static_cast<uint32_t>(random_());
      case 3:
      case 4: {  // into a mapped region, anywhere
        const Region& region = kRegions[Pick(kRegions.size())];
        return region.base + static_cast<uint32_t>(Pick(region.size));
      }
      case 5:  // a word pointing to itself
        return address;
      case 6:  // a pointer near here, into the neighbouring records
        return address + static_cast<uint32_t>(Pick(0x4000)) - 0x2000;
      case 7:
        return 0;
      case 8:
        return static_cast<uint32_t>(Pick(11));
      case 9: {
        static constexpr uint32_t kHuge[] = {0x7FFFFFFF, 0xFFFFFFFF, 0x80000000, 0xFFFFFFFE};
        return kHuge[Pick(std::size(kHuge))];
      }
      default: {  // text bytes without any NUL
        uint32_t word = 0;
        for (int i = 0; i < 4; ++i) {
          word |= static_cast<uint32_t>(1 + Pick(255)) << (8 * i);
        }
        return word;
      }
    }
  }

  // A heap address with room behind it for the largest record a chain leads to.
  uint32_t HeapPointer() { return 0x2000000 + static_cast<uint32_t>(Pick(0x2F0000 / 4)) * 4; }

  // Points one of the game's pointer chains into mapped memory, so that the handlers behind
  // it read and write noise instead of failing on an unmapped address.
  void LeadChainIntoMemory() {
    switch (Pick(9)) {
      case 0: {  // the battle object, its unit and action arrays and the game's tables
        const uint32_t battle = HeapPointer();
        SetWord(0xC01CE8, battle);
        SetWord(battle + 0x10, HeapPointer());
        SetWord(battle + 0xc, HeapPointer());
        break;
      }
      case 1:
        SetWord(0xC01CDC, HeapPointer());  // the leader slot
        SetWord(0xC1C2FC,
                static_cast<uint32_t>(Pick(7)));  // the leader index, now and then too big
        break;
      case 2: {  // the interface object, the wheel and its entries, the minimap
        const uint32_t interface = HeapPointer();
        const uint32_t wheel = HeapPointer();
        const uint32_t entries = HeapPointer();
        const uint32_t minimap = HeapPointer();
        SetWord(0xF7D718, interface);
        SetWord(interface + 0x4a8, wheel);
        SetWord(wheel + 0x24, entries);
        for (uint32_t k = 0; k < 6; ++k) {
          SetWord(entries + 4 * k, HeapPointer());
        }
        SetWord(interface + 0x24, minimap);
        SetWord(minimap, HeapPointer());
        break;
      }
      case 3:  // the dialogue text and its length
        SetWord(0xF7B074, HeapPointer());
        SetWord(0xF7B078, static_cast<uint32_t>(Pick(300)));
        break;
      case 4:
        SetWord(0xF72BF0, HeapPointer());  // the story block
        break;
      case 5: {  // the volume objects
        const uint32_t music = HeapPointer();
        SetWord(0x21152C14, music);
        SetWord(music + 0xc, HeapPointer());
        SetWord(0x21AE348, HeapPointer());
        break;
      }
      default: {  // the inventory or the compendium: a few entries, none, or an end before
                  // the beginning
        const uint32_t pointers = Pick(2) ? 0xC10CC4 : 0xC10CB4;
        const uint32_t begin = HeapPointer();
        SetWord(pointers, begin);
        SetWord(pointers + 4, Pick(4) ? begin + static_cast<uint32_t>(Pick(40)) * 12 : begin - 12);
        break;
      }
    }
  }

  // A long run of bytes without a NUL where the tool reads a text: a name of the game's
  // tables, the dialogue, or anywhere.
  void WriteEndlessText() {
    static constexpr uint32_t kTexts[] = {0x9D8ED4, 0x9A144C, 0x977CE8, 0xA3CED0};
    uint32_t start = 0;
    switch (Pick(3)) {
      case 0:
        start = kTexts[Pick(std::size(kTexts))] + static_cast<uint32_t>(Pick(100)) * 0x2f8;
        break;
      case 1:
        start = Word(0xF7B074).value_or(0);
        break;
      default: {
        const Region& region = kRegions[Pick(kRegions.size())];
        start = region.base + static_cast<uint32_t>(Pick(region.size));
      }
    }
    std::vector<std::byte> text(1 + Pick(0x20000));
    for (std::byte& byte : text) {
      byte = static_cast<std::byte>(1 + Pick(255));
    }
    // As much as the region holds from there on.
    for (const MappedRegion& region : regions_) {
      if (start >= region.base && start - region.base < region.bytes.size()) {
        const size_t room = region.bytes.size() - (start - region.base);
        std::memcpy(region.bytes.data() + (start - region.base), text.data(),
                    std::min(room, text.size()));
      }
    }
    KeepAttachable();
  }

  void KeepAttachable() {
    memory_.Poke(pid_, kVersionText, std::as_bytes(std::span(kVersion, sizeof kVersion)));
  }

  // The stirring is no action of the tool: the shadow takes it in.
  void Resync() {
    for (size_t r = 0; r < regions_.size(); ++r) {
      std::memcpy(shadows_[r].data(), regions_[r].bytes.data(), shadows_[r].size());
    }
  }

  FakeProcessMemory& memory_;
  int32_t pid_;
  std::mt19937_64 random_;
  std::vector<MappedRegion> regions_;
  std::vector<std::vector<std::byte>> shadows_;
};

// Numbers and texts a player (or a hostile one) might type.
QString RandomEntry(std::mt19937_64& random) {
  static const QStringList kEntries = {
      "0",   "1",          "-1",          "5",          "99",          "100",  "255",
      "300", "2147483647", "-2147483648", "4294967295", "99999999999", "1e99", "-5.7",
      "nan", "",           "abc",         "水火风",     "0x10",        "50"};
  if (random() % 4 == 0) {
    return QString::number(static_cast<int32_t>(random()));
  }
  return kEntries[static_cast<qsizetype>(random() % kEntries.size())];
}

struct Stats {
  std::map<QString, int> actionsByKind;
  uint64_t bytesChanged = 0;
  std::map<QString, uint64_t> bytesChangedBy;  // by page group, or by kind of action
  uint64_t writesOutside = 0;
  size_t largestAllocation = 0;
  QString largestAllocationAction;
  double longestActionSeconds = 0;
  QString longestAction;
};

class ChaosTest : public QObject {
  Q_OBJECT

 private slots:
  void hostileMemoryNeverCrashesHangsOrWritesOutsideItsFields();
};

struct Harness {
  test::FakePlatform fakes;
  AppContext context{fakes.Create()};
  test::FakeGame game{*fakes.memory, *fakes.desktop};
  test::WholeWindow window{context};
  QTimer dialogCloser;
  int dialogsClosed = 0;

  Harness() {
    game.Start();
    fakes.memory->RecordTransfers(false);
    fakes.desktop->SetForeground(game.window());
    dialogCloser.setInterval(10);
    QObject::connect(&dialogCloser, &QTimer::timeout, [this] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        modal->close();
        ++dialogsClosed;
      }
    });
    dialogCloser.start();
    window.resize(1280, 800);
    window.show();
  }
};

// The allowed fields closest below `address`, to show what the stray write missed.
QString DescribeNearest(const std::vector<Field>& allowed, uint32_t address) {
  std::vector<std::pair<uint64_t, const Field*>> below;
  for (const Field& field : allowed) {
    if (field.base <= address) {
      const uint64_t distance = address - field.base;
      const uint64_t last =
          field.stride ? std::min<uint64_t>(distance / field.stride, field.count - 1) : 0;
      below.emplace_back(distance - last * field.stride, &field);
    }
  }
  std::sort(below.begin(), below.end());
  QStringList shown;
  for (size_t i = 0; i < below.size() && i < 3; ++i) {
    const Field& field = *below[i].second;
    shown << (field.stride ? QString("0x%1+%2 x%3 every 0x%4")
                                 .arg(field.base, 0, 16)
                                 .arg(field.size)
                                 .arg(field.count)
                                 .arg(field.stride, 0, 16)
                           : QString("0x%1+%2").arg(field.base, 0, 16).arg(field.size));
  }
  return shown.isEmpty() ? QString() : "; nearest allowed fields: " + shown.join(", ");
}

// The page group a control or timer belongs to: its nearest ancestor with a write map.
QString GroupOf(const QObject* object) {
  static const QSet<QString> groups = [] {
    QSet<QString> names;
    for (const std::string& name : chaos::GroupNames()) {
      names.insert(QString::fromStdString(name));
    }
    return names;
  }();
  for (const QObject* up = object; up; up = up->parent()) {
    if (groups.contains(up->objectName())) {
      return up->objectName();
    }
  }
  return QString();
}

// The suite's run; other seeds are run by hand (docs/RELIABILITY.md).
constexpr uint64_t kDefaultSeed = 20121010;

void ChaosTest::hostileMemoryNeverCrashesHangsOrWritesOutsideItsFields() {
  const uint64_t seed = EnvNumber("CHAOS_SEED", kDefaultSeed);
  const uint64_t ticks = EnvNumber("CHAOS_TICKS", 10000);
  // CHAOS_TRACE=N lists the reads and writes of tick N, to follow a failure of a replay.
  const uint64_t traceTick = EnvNumber("CHAOS_TRACE", ~uint64_t{0});
  qInfo().noquote()
      << QString("chaos seed %1 (CHAOS_SEED=%1 replays it), %2 ticks").arg(seed).arg(ticks);

  Harness h;
  HostileMemory memory(*h.fakes.memory, h.game.pid(), seed);
  std::mt19937_64& random = memory.random();
  const auto pick = [&](size_t count) { return static_cast<size_t>(random() % count); };
  SeenPointers seen;
  const auto observe = [&] {
    seen.Observe([&](uint32_t address) { return memory.Word(address); });
  };

  // The game is found, then every page is visited once so that each builds its controls.
  observe();
  emit h.window.attachTimer().ticked();
  QCOMPARE(h.context.session.TargetPid, test::FakeGame::kPid);
  for (int page = 0; page < h.window.pages().count(); ++page) {
    h.window.pages().setCurrentIndex(page);
  }

  // What the actions are drawn from.
  RefreshTimers& refresh = h.context.refreshTimers;
  const std::vector<FormTimer*> refreshTimers = {&refresh.attributes(), &refresh.roster(),
                                                 &refresh.battle(), &refresh.titles(),
                                                 &refresh.misc()};
  std::vector<FormTimer*> lockTimers;
  for (FormTimer* timer : h.window.findChildren<FormTimer*>()) {
    if (timer != &h.window.attachTimer()) {
      lockTimers.push_back(timer);
    }
  }
  std::vector<QAbstractButton*> buttons;
  std::vector<QComboBox*> combos;
  std::vector<QWidget*> boxes;
  std::vector<QAbstractItemView*> views;
  std::vector<QSlider*> sliders;
  std::vector<int> pageOf;
  for (int page = 0; page < h.window.pages().count(); ++page) {
    QWidget* widget = h.window.pages().widget(page);
    for (QAbstractButton* button : widget->findChildren<QAbstractButton*>()) {
      buttons.push_back(button);
    }
    for (QComboBox* combo : widget->findChildren<QComboBox*>()) {
      combos.push_back(combo);
    }
    for (QLineEdit* line : widget->findChildren<QLineEdit*>()) {
      if (!line->isReadOnly() && !qobject_cast<QComboBox*>(line->parentWidget())) {
        boxes.push_back(line);
      }
    }
    for (QPlainTextEdit* text : widget->findChildren<QPlainTextEdit*>()) {
      if (!text->isReadOnly()) {
        boxes.push_back(text);
      }
    }
    for (QAbstractItemView* view : widget->findChildren<QAbstractItemView*>()) {
      if (!qobject_cast<QComboBox*>(view->parentWidget()) && view->model()) {
        views.push_back(view);
      }
    }
    for (QSlider* slider : widget->findChildren<QSlider*>()) {
      sliders.push_back(slider);
    }
  }
  QVERIFY(buttons.size() > 100);
  QVERIFY(!lockTimers.empty() && !combos.empty() && !boxes.empty() && !views.empty());
  // The groups shown on each page, for the loads a page's first visit runs.
  std::vector<QStringList> groupsOfPage(static_cast<size_t>(h.window.pages().count()));
  for (int page = 0; page < h.window.pages().count(); ++page) {
    for (const std::string& name : chaos::GroupNames()) {
      if (h.window.pages().widget(page)->findChild<QWidget*>(QString::fromStdString(name))) {
        groupsOfPage[static_cast<size_t>(page)] << QString::fromStdString(name);
      }
    }
  }
  // The groups of the controls a hotkey clicked: a press may write what a click of its
  // bound control writes.
  QStringList clickedGroups;
  for (QAbstractButton* button : buttons) {
    QObject::connect(button, &QAbstractButton::clicked, button,
                     [&clickedGroups, button] { clickedGroups << GroupOf(button); });
  }

  const auto parkTimers = [&] {
    for (FormTimer* timer : h.window.findChildren<FormTimer*>()) {
      if (timer->isRunning()) {
        timer->setPeriod(kParkedPeriodMs);
      }
    }
    for (FormTimer* timer : refreshTimers) {
      if (timer->isRunning()) {
        timer->setPeriod(kParkedPeriodMs);
      }
    }
  };
  parkTimers();
  memory.ForEachChange([](uint32_t, std::byte, std::byte) {});

  Watchdog watchdog;
  Stats stats;
  QStringList faults;
  const auto started = std::chrono::steady_clock::now();
  bool windowShown = true;

  for (uint64_t tick = 0; tick < ticks; ++tick) {
    memory.Stir();
    observe();

    // Draw one action: its name, the groups whose fields it may write, and what it does.
    QString kind;
    QString name;
    QStringList groups;
    std::function<void()> act;
    std::optional<Capture> keeps;
    switch (pick(12)) {
      case 0: {
        FormTimer* timer = refreshTimers[pick(refreshTimers.size())];
        kind = "refresh tick";
        name = timer->objectName();
        // Showing a value never writes it: a refresh tick writes nothing.
        act = [timer] { emit timer->ticked(); };
        if (timer == &refresh.attributes()) {
          keeps = Capture::AttributeRefresh;
        } else if (timer == &refresh.battle() && memory.Word(kGameMode) == 5u) {
          keeps = Capture::BattleRefresh;  // outside a battle the refresh keeps nothing
        }
        break;
      }
      case 1:
      case 2: {
        FormTimer* timer = lockTimers[pick(lockTimers.size())];
        kind = "lock tick";
        name = timer->objectName();
        groups << GroupOf(timer);
        act = [timer] { emit timer->ticked(); };
        break;
      }
      case 3:
      case 4:
      case 5: {
        QAbstractButton* button = buttons[pick(buttons.size())];
        kind = qobject_cast<QCheckBox*>(button) ? "check box click" : "button click";
        name = button->objectName() + " \"" + button->text() + "\"";
        groups << GroupOf(button);
        if (button->objectName() == QStringLiteral("超级按钮82") && button->isEnabled()) {
          keeps = Capture::DialogueRead;  // the dialogue shown for editing
        }
        act = [button] {
          if (button->isEnabled()) {
            button->click();
          }
        };
        break;
      }
      case 6: {
        QComboBox* combo = combos[pick(combos.size())];
        const int row =
            combo->count() > 0 ? static_cast<int>(pick(static_cast<size_t>(combo->count()))) : -1;
        kind = "combo choice";
        name = combo->objectName() + QString(" row %1").arg(row);
        groups << GroupOf(combo);
        act = [combo, row] {
          if (combo->isEnabled() && row >= 0) {
            combo->setCurrentIndex(row);
            emit combo->activated(row);
          }
        };
        break;
      }
      case 7:
      case 8: {
        QWidget* box = boxes[pick(boxes.size())];
        const QString text = RandomEntry(random);
        kind = "typed entry";
        name = box->objectName() + " \"" + text + "\"";
        groups << GroupOf(box);
        act = [box, text] {
          if (!box->isEnabled()) {
            return;
          }
          box->setFocus();
          QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
          if (text.isEmpty()) {
            QTest::keyClick(box, Qt::Key_Backspace);
          } else {
            QGuiApplication::clipboard()->setText(text);
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
          }
        };
        break;
      }
      case 9: {
        QAbstractItemView* view = views[pick(views.size())];
        QAbstractItemModel* model = view->model();
        const int rows = model->rowCount();
        const int row = rows > 0 ? static_cast<int>(pick(static_cast<size_t>(rows))) : -1;
        const int column = model->columnCount() > 0
                               ? static_cast<int>(pick(static_cast<size_t>(model->columnCount())))
                               : 0;
        const QString text = RandomEntry(random);
        auto* grid = qobject_cast<QTableWidget*>(view);
        kind = grid ? "grid edit" : "list row";
        name = view->objectName() + QString(" row %1").arg(row) + (grid ? " \"" + text + "\"" : "");
        groups << GroupOf(view);
        act = [view, grid, row, column, text] {
          if (!view->isEnabled() || row < 0) {
            return;
          }
          view->setCurrentIndex(view->model()->index(row, column));
          if (grid && grid->item(row, column)) {
            grid->editItem(grid->item(row, column));
            // The cell's editor, whether or not it has the focus: an editor left open would
            // write when some later action takes the focus from it.
            for (QLineEdit* editor : grid->viewport()->findChildren<QLineEdit*>()) {
              if (editor->isVisible()) {
                editor->setText(text);
                QTest::keyClick(editor, Qt::Key_Return);
                break;
              }
            }
            // Enter opens the cell below, as a spreadsheet does; the player leaves it.
            QCoreApplication::processEvents();
            for (QLineEdit* editor : grid->viewport()->findChildren<QLineEdit*>()) {
              if (editor->isVisible()) {
                QTest::keyClick(editor, Qt::Key_Escape);
              }
            }
          }
        };
        break;
      }
      case 10: {
        const int page = static_cast<int>(pick(static_cast<size_t>(h.window.pages().count())));
        if (pick(3) == 0 && !sliders.empty()) {
          QSlider* slider = sliders[pick(sliders.size())];
          const int value = slider->minimum() + static_cast<int>(pick(static_cast<size_t>(
                                                    slider->maximum() - slider->minimum() + 1)));
          kind = "bar moved";
          name = slider->objectName() + QString(" to %1").arg(value);
          groups << GroupOf(slider);
          act = [slider, value] { slider->setValue(value); };
        } else {
          // The page left may finish an edit (its boxes lose the focus); the page shown may
          // load its data on a first visit.
          const int from = h.window.pages().currentIndex();
          const int to = page == from ? (page + 1) % h.window.pages().count() : page;
          kind = "page change";
          name = h.window.pages().tabText(from) + " to " + h.window.pages().tabText(to);
          groups = groupsOfPage[static_cast<size_t>(from)] + groupsOfPage[static_cast<size_t>(to)];
          act = [&h, to] { h.window.pages().setCurrentIndex(to); };
        }
        break;
      }
      default: {
        if (pick(4) == 0) {
          // The game window goes away or comes back; the attach tick notices.
          kind = "game window switched";
          windowShown = !windowShown;
          name = windowShown ? "shown" : "hidden";
          h.fakes.desktop->SetVisible(h.game.window(), windowShown);
          act = [&h] { emit h.window.attachTimer().ticked(); };
          keeps = windowShown ? std::optional(Capture::Attach) : std::nullopt;
          break;
        }
        if (pick(2) == 0) {
          kind = "attach tick";
          name = "时钟1";
          act = [&h] { emit h.window.attachTimer().ticked(); };
          keeps = windowShown ? std::optional(Capture::Attach) : std::nullopt;
          break;
        }
        // A hotkey pressed while the game is in front: it may click any control bound to it.
        std::vector<const HotkeyRecord*> live;
        for (const HotkeyRecord& record : h.context.hotkeys.records()) {
          if (record.id != 0) {
            live.push_back(&record);
          }
        }
        if (live.empty()) {
          kind = "attach tick";
          name = "时钟1";
          act = [&h] { emit h.window.attachTimer().ticked(); };
          keeps = windowShown ? std::optional(Capture::Attach) : std::nullopt;
          break;
        }
        const HotkeyRecord record = *live[pick(live.size())];
        kind = "hotkey";
        name = QString("key %1 modifiers %2").arg(record.key).arg(record.modifiers);
        // The groups are those of the controls the press clicks, known once it ran.
        act = [&h, record] {
          std::vector<int> keys = {record.key};
          static constexpr std::pair<int32_t, int> kModifierKeys[] = {
              {1, 0x12}, {2, 0x11}, {4, 0x10}, {8, 0x5B}};
          for (const auto& [modifier, key] : kModifierKeys) {
            if (record.modifiers & modifier) {
              keys.push_back(key);
            }
          }
          if (record.secondKey) {
            keys.push_back(record.secondKey);
          }
          h.fakes.keyboard->HoldOnly(keys);
          h.context.hotkeys.PollHotkeys();
          h.fakes.keyboard->HoldOnly({});
          h.context.hotkeys.PollHotkeys();
          QCoreApplication::processEvents();
        };
        break;
      }
    }
    ++stats.actionsByKind[kind];
    QString action = QString("tick %1: %2 %3 [%4]").arg(tick).arg(kind, name, groups.join(','));

    gLargestAllocation = 0;
    watchdog.Begin(action);
    gMeasuring = true;
    clickedGroups.clear();
    const bool traced = tick == traceTick;
    h.fakes.memory->RecordTransfers(traced);
    const auto actionStarted = std::chrono::steady_clock::now();
    act();
    // Work the action posted (an editor closed later, a queued click) is part of it.
    QCoreApplication::processEvents();
    const double actionSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - actionStarted).count();
    if (kind == "hotkey") {
      clickedGroups.removeDuplicates();
      groups = clickedGroups;
      action += " clicked in [" + groups.join(',') + "]";
    }
    gMeasuring = false;
    watchdog.End();
    if (traced) {
      qInfo().noquote() << "trace of" << action;
      for (const auto& transfer : h.fakes.memory->transfers()) {
        qInfo().noquote() << QString("  %1 0x%2 %3 bytes")
                                 .arg(transfer.write ? "write" : "read ")
                                 .arg(transfer.address, 0, 16)
                                 .arg(transfer.size);
      }
      h.fakes.memory->ClearTransfers();
    }
    if (actionSeconds > stats.longestActionSeconds) {
      stats.longestActionSeconds = actionSeconds;
      stats.longestAction = action;
    }
    if (gLargestAllocation > stats.largestAllocation) {
      stats.largestAllocation = gLargestAllocation;
      stats.largestAllocationAction = action;
    }
    parkTimers();

    // Every changed byte must lie in a field of the action's groups.
    std::vector<Field> allowed;
    bool fieldsBuilt = false;
    memory.ForEachChange([&](uint32_t address, std::byte before, std::byte after) {
      ++stats.bytesChanged;
      ++stats.bytesChangedBy[groups.size() == 1 ? groups.front() : kind];
      if (!fieldsBuilt) {
        for (const QString& group : groups) {
          const std::vector<Field> fields = seen.FieldsOf(group.toStdString());
          allowed.insert(allowed.end(), fields.begin(), fields.end());
        }
        fieldsBuilt = true;
      }
      for (const Field& field : allowed) {
        if (field.Holds(address)) {
          return;
        }
      }
      ++stats.writesOutside;
      if (faults.size() < 20) {
        faults << QString("%1: wrote 0x%2 (%3 -> %4), outside the fields of %5%6")
                      .arg(action)
                      .arg(address, 0, 16)
                      .arg(static_cast<int>(before))
                      .arg(static_cast<int>(after))
                      .arg(groups.isEmpty() ? QString("no group: this action writes nothing")
                                            : groups.join(','))
                      .arg(DescribeNearest(allowed, address));
      }
    });
    if (keeps) {
      seen.Kept(*keeps);
    }
    if (stats.largestAllocation > kAllocationBound) {
      break;
    }
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  QStringList kinds;
  for (const auto& [kind, count] : stats.actionsByKind) {
    kinds << QString("%1 %2").arg(kind).arg(count);
  }
  qInfo().noquote() << QString("seed %1, %2 ticks in %3 s; actions: %4")
                           .arg(seed)
                           .arg(ticks)
                           .arg(seconds, 0, 'f', 1)
                           .arg(kinds.join(", "));
  qInfo().noquote() << QString("bytes changed by actions %1, outside the allowed fields %2")
                           .arg(stats.bytesChanged)
                           .arg(stats.writesOutside);
  QStringList changedBy;
  for (const auto& [by, count] : stats.bytesChangedBy) {
    changedBy << QString("%1 %2").arg(by).arg(count);
  }
  qInfo().noquote() << "bytes changed by:" << changedBy.join(", ");
  qInfo().noquote() << QString("largest allocation %1 bytes (%2); messages closed %3")
                           .arg(stats.largestAllocation)
                           .arg(stats.largestAllocationAction)
                           .arg(h.dialogsClosed);
  qInfo().noquote() << QString("longest action %1 s (%2)")
                           .arg(stats.longestActionSeconds, 0, 'f', 2)
                           .arg(stats.longestAction);
  for (const QString& fault : faults) {
    qWarning().noquote() << fault;
  }
  const QString replay = QString("CHAOS_SEED=%1 replays this run\n").arg(seed);
  QVERIFY2(stats.largestAllocation <= kAllocationBound,
           qPrintable(replay + QString("allocation of %1 bytes in %2")
                                   .arg(stats.largestAllocation)
                                   .arg(stats.largestAllocationAction)));
  QVERIFY2(faults.isEmpty(), qPrintable(replay + faults.join('\n')));
}

}  // namespace

}  // namespace vellmora

// A long run by hand outlasts Qt Test's own limit per test function; the watchdog above
// limits each action instead.
int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QTEST_FUNCTION_TIMEOUT")) {
    qputenv("QTEST_FUNCTION_TIMEOUT", "86400000");
  }
  QApplication app(argc, argv);
  vellmora::ChaosTest test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}
#include "ChaosTest.moc"
