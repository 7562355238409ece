// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QGroupBox>
#include <functional>
#include <string>

#include "app/Messages.h"

class QLabel;
class QPushButton;

namespace vellmora {

class AppContext;
class Registry;
struct RegistryHive;

// "注册表恢复删除": deletes the registry entries of Vellmora and of its predecessor Orrindel,
// writes each game's path entry from the folder the tool runs in, and switches all of the
// predecessor's movies on or off. Needs no attached game; on Linux the hive is that of the
// Wine prefix of the game attached last (kept after it quits), before any game our own.
class RegistryGroup final : public QGroupBox {
  Q_OBJECT

 public:
  RegistryGroup(AppContext& context, QWidget* parent);

  // How the "close the game first" note is shown; a modal box unless replaced.
  void SetMessageFunction(MessageFunction message) { message_ = std::move(message); }

 private:
  void createWidgets();
  void connectWidgets();

  // The hive of the game attached last, else the tool's own.
  RegistryHive HiveToChange() const;
  // Runs `change` on that hive unless a running program holds it (or it cannot be told),
  // then plays OnSound whether or not the change succeeded, and names the prefix.
  void ChangeHive(const std::function<void(Registry&, const RegistryHive&)>& change);
  void DeleteEntries(const char* const (&itemPaths)[4]);
  void RestorePath(const char* suffix);
  void SetMovies(uint32_t switches);

  AppContext& context_;
  MessageFunction message_;
  QPushButton* deleteOrrindel_ = nullptr;   // 超级按钮67
  QPushButton* deleteVellmora_ = nullptr;   // 超级按钮71
  QPushButton* restoreOrrindel_ = nullptr;  // 超级按钮70
  QPushButton* restoreVellmora_ = nullptr;  // 超级按钮49
  QPushButton* moviesOn_ = nullptr;         // 超级按钮72
  QPushButton* moviesOff_ = nullptr;        // 超级按钮73
  QLabel* place_ = nullptr;
};

}  // namespace vellmora
