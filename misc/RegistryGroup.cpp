#include "misc/RegistryGroup.h"

#include <QDir>
#include <QGridLayout>
#include <QPushButton>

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
      message_(misc::ModalMiscMessage()) {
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
  grid->setRowStretch(3, 1);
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

void RegistryGroup::ChangeHive(const std::function<void(Registry&, int32_t)>& change) {
  Registry* registry = context_.platform.registry.get();
  const int32_t gamePid = context_.session.TargetPid;
  const bool inUse = registry && registry->HiveInUse(gamePid);
  if (registry && !inUse) {
    change(*registry, gamePid);
  }
  context_.sounds.PlayOnSound();
  if (inUse) {
    // Wine keeps the registry in memory while any program of the prefix runs and saves it
    // over the file when the last one ends: a change written now would be lost.
    message_(this, QStringLiteral("注意"),
             QStringLiteral("游戏或同一Wine环境中的程序正在运行，注册表的修改会被它们覆盖。"
                            "请先关闭游戏和该环境中的所有程序，再点此按钮。"));
  }
}

void RegistryGroup::DeleteEntries(const char* const (&itemPaths)[4]) {
  ChangeHive([&itemPaths](Registry& registry, int32_t gamePid) {
    for (const char* itemPath : itemPaths) {
      const std::string path = itemPath;
      const size_t last = path.rfind('\\');
      const std::string parent = path.substr(0, last);
      const std::string item = path.substr(last + 1);
      // One entry that cannot be deleted does not stop the ones after it.
      if (!registry.DeleteValue(gamePid, parent, item)) {
        registry.DeleteKey(gamePid, path);
      }
    }
  });
}

void RegistryGroup::RestorePath(const char* suffix) {
  ChangeHive([suffix](Registry& registry, int32_t gamePid) {
    const std::string folder = registry.GamePath(gamePid, QDir::currentPath().toStdString());
    if (!folder.empty()) {
      registry.SetString(gamePid, kPathKey, kPathValue, folder + suffix);
    }
  });
}

void RegistryGroup::SetMovies(uint32_t switches) {
  ChangeHive([switches](Registry& registry, int32_t gamePid) {
    registry.SetDword(gamePid, kMovieKey, kMovieValue, switches);
  });
}

}  // namespace vellmora
