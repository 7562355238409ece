// SPDX-License-Identifier: GPL-3.0-or-later
#include "misc/RegistryGroup.h"

#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "app/AppContext.h"
#include "platform/Registry.h"

namespace vellmora {

namespace {

// Each game's entries, deleted in this order. The last component of each is tried first as a
// value of its parent key, then as a key of its own.
const char* const kVellmoraEntries[4] = {
    "SOFTWARE\\norvanta\\QRX7A", "SOFTWARE\\norvanta\\QRX7A_MOVIE",
    "SOFTWARE\\norvanta\\QRX7A_SAVE", "SOFTWARE\\norvanta\\QRX7A_TASK"};
const char* const kOrrindelEntries[4] = {
    "SOFTWARE\\norvanta\\QRX7", "SOFTWARE\\norvanta\\QRX7_MOVIE", "SOFTWARE\\norvanta\\QRX7_SAVE",
    "SOFTWARE\\norvanta\\QRX7_S_GAME"};
// Both games read their folder from the predecessor's key; the movie switches are the
// predecessor's too.
constexpr const char* kPathKey = "SOFTWARE\\norvanta\\qrx7";
constexpr const char* kPathValue = "CDriver";
constexpr const char* kMovieKey = "SOFTWARE\\norvanta\\QRX7_MOVIE";
constexpr const char* kMovieValue = "MOVIE_A";
constexpr uint32_t kAllMovies = 0xFFFFFFFF;

QPushButton* MakeButton(const char* caption, const char* name, QWidget* parent) {
  auto* button = new QPushButton(QString::fromUtf8(caption), parent);
  button->setObjectName(QString::fromUtf8(name));
  return button;
}

}  // namespace

RegistryGroup::RegistryGroup(AppContext& context, QWidget* parent)
    : QGroupBox(QStringLiteral("注册表恢复删除"), parent),
      context_(context),
      message_(ModalMessageBox()) {
  setObjectName(QStringLiteral("分组框39"));
  createWidgets();
  connectWidgets();
}

void RegistryGroup::createWidgets() {
  deleteOrrindel_ = MakeButton("Orrindel注册表删除", "超级按钮67", this);
  deleteVellmora_ = MakeButton("Vellmora注册表删除", "超级按钮71", this);
  restoreOrrindel_ = MakeButton("Orrindel注册表恢复", "超级按钮70", this);
  restoreVellmora_ = MakeButton("Vellmora注册表恢复", "超级按钮49", this);
  moviesOn_ = MakeButton("动画全开", "超级按钮72", this);
  moviesOff_ = MakeButton("动画全关", "超级按钮73", this);
  auto* grid = new QGridLayout(this);
  grid->addWidget(deleteOrrindel_, 0, 0);
  grid->addWidget(deleteVellmora_, 0, 1);
  grid->addWidget(restoreOrrindel_, 1, 0);
  grid->addWidget(restoreVellmora_, 1, 1);
  grid->addWidget(moviesOn_, 2, 0);
  grid->addWidget(moviesOff_, 2, 1);
  // Which prefix the last click meant: the game's, or ours before any game was attached.
  place_ = new QLabel(this);
  place_->setObjectName(QStringLiteral("注册表位置"));
  place_->setWordWrap(true);
  place_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  grid->addWidget(place_, 3, 0, 1, 2);
  grid->setRowStretch(4, 1);
}

void RegistryGroup::connectWidgets() {
  connect(deleteOrrindel_, &QPushButton::clicked, this,
          [this] { DeleteEntries(kOrrindelEntries); });
  connect(deleteVellmora_, &QPushButton::clicked, this,
          [this] { DeleteEntries(kVellmoraEntries); });
  connect(restoreOrrindel_, &QPushButton::clicked, this, [this] { RestorePath("\\"); });
  connect(restoreVellmora_, &QPushButton::clicked, this, [this] { RestorePath("\\BaseData\\"); });
  connect(moviesOn_, &QPushButton::clicked, this, [this] { SetMovies(kAllMovies); });
  connect(moviesOff_, &QPushButton::clicked, this, [this] { SetMovies(0); });
}

RegistryHive RegistryGroup::HiveToChange() const {
  const Session& session = context_.session;
  if (session.GameHive) {
    return *session.GameHive;
  }
  Registry* registry = context_.platform.registry.get();
  return registry ? registry->DefaultHive() : RegistryHive{};
}

void RegistryGroup::ChangeHive(const std::function<void(Registry&, const RegistryHive&)>& change) {
  Registry* registry = context_.platform.registry.get();
  const RegistryHive hive = HiveToChange();
  const Registry::UseCheck check = registry ? registry->HiveInUse(hive) : Registry::UseCheck{};
  if (registry && check.use == Registry::Use::Free) {
    change(*registry, hive);
  }
  context_.sounds.PlayOnSound();
  // Windows' own registry has no prefix to name; a Wine prefix is named by its folder.
  const QString where =
      hive.machine       ? QStringLiteral("本机注册表：HKEY_LOCAL_MACHINE")
      : hive.reachable() ? QStringLiteral("Wine环境：%1").arg(QString::fromStdString(hive.folder))
                         : QString::fromStdString(hive.unreachable);
  place_->setText(where);
  if (check.use == Registry::Use::InUse) {
    // Wine keeps the registry in memory while any program of the prefix runs and saves it
    // over the file when the last one ends: a change written now would be lost.
    message_(this, QStringLiteral("注意"),
             QStringLiteral("游戏或同一Wine环境中的程序正在运行，注册表的修改会被它们覆盖。"
                            "请先关闭游戏和该环境中的所有程序，再点此按钮。\n\n") +
                 where);
  } else if (check.use == Registry::Use::Refused) {
    message_(this, QStringLiteral("注意"),
             QStringLiteral("注册表没有修改：修改 HKEY_LOCAL_MACHINE 需要管理员权限，"
                            "请右键以管理员身份运行修改器后再点此按钮。") +
                 (check.why.empty() ? QString()
                                    : QStringLiteral("\n\n") + QString::fromStdString(check.why)));
  } else if (check.use == Registry::Use::Unknown) {
    message_(this, QStringLiteral("注意"),
             QStringLiteral("注册表没有修改：") + QString::fromStdString(check.why) +
                 (hive.reachable() ? QStringLiteral("\n\n") + where : QString()));
  }
}

void RegistryGroup::DeleteEntries(const char* const (&itemPaths)[4]) {
  ChangeHive([&itemPaths](Registry& registry, const RegistryHive& hive) {
    for (const char* itemPath : itemPaths) {
      const std::string path = itemPath;
      const size_t last = path.rfind('\\');
      const std::string parent = path.substr(0, last);
      const std::string item = path.substr(last + 1);
      // One entry that cannot be deleted does not stop the ones after it.
      if (!registry.DeleteValue(hive, parent, item)) {
        registry.DeleteKey(hive, path);
      }
    }
  });
}

void RegistryGroup::RestorePath(const char* suffix) {
  ChangeHive([suffix](Registry& registry, const RegistryHive& hive) {
    const std::string folder = registry.GamePath(hive, QDir::currentPath().toStdString());
    if (!folder.empty()) {
      registry.SetString(hive, kPathKey, kPathValue, folder + suffix);
    }
  });
}

void RegistryGroup::SetMovies(uint32_t switches) {
  ChangeHive([switches](Registry& registry, const RegistryHive& hive) {
    registry.SetDword(hive, kMovieKey, kMovieValue, switches);
  });
}

}  // namespace vellmora
