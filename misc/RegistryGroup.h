#pragma once

#include <QGroupBox>
#include <functional>
#include <string>

#include "misc/MiscCommon.h"

class QPushButton;

namespace vellmora {

class Registry;

// "注册表恢复删除": deletes the registry entries of Vellmora and of its predecessor Orrindel,
// writes each game's path entry from the folder the tool runs in, and switches all of the
// predecessor's movies on or off. Needs no attached game; on Linux the hive is that of the
// Wine prefix the game runs in.
class RegistryGroup final : public QGroupBox {
  Q_OBJECT

 public:
  RegistryGroup(AppContext& context, QWidget* parent);

  // How the "close the game first" note is shown; a modal box unless replaced.
  void SetMessageFunction(misc::MiscMessageFunction message) { message_ = std::move(message); }

 private:
  void createWidgets();
  void connectWidgets();

  // Runs `change` on the game's hive unless a running program holds it, then plays OnSound
  // whether or not the change succeeded.
  void ChangeHive(const std::function<void(Registry&, int32_t gamePid)>& change);
  void DeleteEntries(const char* const (&itemPaths)[4]);
  void RestorePath(const char* suffix);
  void SetMovies(uint32_t switches);

  AppContext& context_;
  misc::MiscMessageFunction message_;
  QPushButton* deleteOrrindel_ = nullptr;   // 超级按钮67
  QPushButton* deleteVellmora_ = nullptr;   // 超级按钮71
  QPushButton* restoreOrrindel_ = nullptr;  // 超级按钮70
  QPushButton* restoreVellmora_ = nullptr;  // 超级按钮49
  QPushButton* moviesOn_ = nullptr;         // 超级按钮72
  QPushButton* moviesOff_ = nullptr;        // 超级按钮73
};

}  // namespace vellmora
