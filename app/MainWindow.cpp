#include "app/MainWindow.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLoggingCategory>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/Hex.h"
#include "core/Session.h"
#include "hotkeys/HotkeyEngine.h"

Q_LOGGING_CATEGORY(lcAttach, "vellmora.attach", QtWarningMsg)

namespace vellmora {

namespace {

const char* const kPageCaptions[] = {"人物属性", "物品剧情", "技能装备", "地图物品", "其它修改",
                                     "杂项修改", "称号修改", "物品参数", "技能参数", "敌人参数",
                                     "合击参数", "简易攻略", "修改说明"};

}  // namespace

MainWindow::MainWindow(AppContext context, QWidget* parent)
    : QMainWindow(parent),
      context_(context),
      attachMonitor_(context.session, context.discovery, context.memory, this),
      attachTimer_(QStringLiteral("时钟1"), 0, this),
      refreshTimers_(this) {
  setWindowTitle(QStringLiteral("Vellmora内存修改器1.0版2012.10.10"));
  createWidgets();
  connectWidgets();
  OnWindowCreated();
  // The monitor runs from the moment the window exists until the tool ends.
  attachTimer_.setPeriod(kAttachPeriodMs);
}

void MainWindow::createWidgets() {
  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("高级选择夹1"));
  for (const char* caption : kPageCaptions) {
    auto* page = new QWidget(pages_);
    new QVBoxLayout(page);
    pages_->addTab(page, QString::fromUtf8(caption));
  }

  statusLabel_ = new QLabel(QStringLiteral("游戏运行状态"), pages_->widget(0));
  statusLabel_->setObjectName(QStringLiteral("透明标签13"));
  statusLabel_->setAlignment(Qt::AlignCenter);
  auto* firstPageLayout = static_cast<QVBoxLayout*>(pages_->widget(0)->layout());
  firstPageLayout->addWidget(statusLabel_);
  firstPageLayout->addStretch();

  setCentralWidget(pages_);
}

void MainWindow::connectWidgets() {
  connect(&attachTimer_, &FormTimer::ticked, &attachMonitor_, &AttachMonitor::AttachTick);
  connect(&attachMonitor_, &AttachMonitor::statusShown, statusLabel_, &QLabel::setText);
  connect(&attachMonitor_, &AttachMonitor::attached, &refreshTimers_,
          &RefreshTimers::StartOnAttach);
  connect(&attachMonitor_, &AttachMonitor::detached, this, &MainWindow::OnDetached);
  connect(&attachMonitor_, &AttachMonitor::stateChanged, this, [this] {
    qCInfo(lcAttach).noquote() << "status:" << statusLabel_->text()
                               << "pid:" << context_.session.TargetPid;
  });
}

void MainWindow::OnWindowCreated() {
  Session& session = context_.session;
  session.expectedVersion = QStringLiteral("QRX7A v1.2");
  session.PartyStride = HexToInt("5f4");
  session.BattleUnitStride = HexToInt("410");
}

void MainWindow::OnDetached() {
  refreshTimers_.attributes().setPeriod(0);
  refreshTimers_.roster().setPeriod(0);
  refreshTimers_.battle().setPeriod(0);
  refreshTimers_.titles().setPeriod(0);
  if (auto* titlesReadButton = findChild<QAbstractButton*>(QStringLiteral("超级按钮15"))) {
    titlesReadButton->setText(QStringLiteral("刷新称号数值"));
  }
  refreshTimers_.misc().setPeriod(0);
  context_.hotkeys.UnregisterHotkey(0);
}

}  // namespace vellmora
