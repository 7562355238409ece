// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/MainWindow.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/CatalogueFiller.h"
#include "app/PageLayout.h"
#include "core/Hex.h"
#include "history/HistoryDock.h"
#include "program/FeatureGroups.h"
#include "program/WindowPage.h"

Q_LOGGING_CATEGORY(lcAttach, "vellmora.attach", QtWarningMsg)

namespace vellmora {

namespace {

QString ReadHelpText(const QString& resource) {
  QFile file(resource);
  if (!file.open(QIODevice::ReadOnly)) {
    return {};
  }
  return QString::fromUtf8(file.readAll());
}

}  // namespace

MainWindow::MainWindow(AppContext& context, QWidget* parent)
    : MainWindow(context, FeatureGroups(), parent) {}

MainWindow::MainWindow(AppContext& context, std::span<const FeatureGroup> groups, QWidget* parent)
    : QMainWindow(parent),
      context_(context),
      features_(groups.begin(), groups.end()),
      gameHotkeys_(context.hotkeys, *context.platform.desktop, context.discovery, context.session,
                   hotkeyClicker_),
      attachMonitor_(context.session, context.discovery, context.memory, this),
      attachTimer_(QStringLiteral("时钟1"), 0, context.beats, this) {
  setWindowTitle(QStringLiteral("Vellmora内存修改器1.0版2012.10.10"));
  OnWindowCreated();
  createWidgets();
  connectWidgets();
  context_.SetHotkeyRefresh([this] { gameHotkeys_.RefreshHotkeys(); });
  // The monitor runs from the moment the window exists until the tool ends.
  attachTimer_.setPeriod(kAttachPeriodMs);
}

MainWindow::~MainWindow() {
  // The hotkeys click this window's controls: nothing may reach them once it is gone.
  context_.SetHotkeyRefresh(nullptr);
  context_.hotkeys.DropHandlers();
}

void MainWindow::createWidgets() {
  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("高级选择夹1"));
  for (int index = 0; index < kPageCount; ++index) {
    pages_->addTab(new WindowPage([this, index] { buildPage(index); }, pages_),
                   QString::fromUtf8(kPageCaptions[index]));
  }
  // The page the window opens on, and with it the status line.
  page(kAttributesPage).EnsureBuilt();
  createStatusLine();
  setCentralWidget(pages_);
  historyDock_ = new HistoryDock(context_.history, *this);
  addDockWidget(Qt::RightDockWidgetArea, historyDock_);
}

WindowPage& MainWindow::page(int index) const {
  return *static_cast<WindowPage*>(pages_->widget(index));
}

bool MainWindow::isPageBuilt(int index) const {
  return page(index).isBuilt();
}

void MainWindow::BuildAllPages() {
  while (BuildNextPage()) {
  }
}

bool MainWindow::BuildNextPage() {
  for (int index = 0; index < kPageCount; ++index) {
    if (!page(index).isBuilt()) {
      page(index).EnsureBuilt();
      return true;
    }
  }
  return false;
}

void MainWindow::buildPage(int index) {
  createPageGroups(index);
  if (index == kTitlesPage) {
    createFillTablesButton();
  }
  createStaticText(index);
  OnPageBuilt(page(index));
  // The refreshes have shown the game's values since it attached; a page made now shows them
  // at once, before a hotkey's click or a lock's first tick reads its boxes.
  context_.refreshTimers.ShowRunning();
}

void MainWindow::createPageGroups(int index) {
  QWidget& target = page(index);
  auto* grid = static_cast<QGridLayout*>(target.layout());
  for (const GroupPlacement& placement : kPageGroups) {
    if (placement.page != index) {
      continue;
    }
    const QString name = QString::fromUtf8(placement.objectName);
    QGroupBox* group = nullptr;
    for (const FeatureGroup& feature : features_) {
      if (name == QString::fromUtf8(feature.objectName)) {
        group = feature.create(context_, &target);
      }
    }
    if (!group) {
      group = new QGroupBox(&target);
    }
    group->setObjectName(name);
    group->setTitle(QString::fromUtf8(placement.caption));
    grid->addWidget(group, placement.row, placement.column, placement.rowSpan, placement.columnSpan,
                    Qt::AlignLeft | Qt::AlignTop);
  }
  // Groups keep the size of their content: the room a page has to spare goes to an empty
  // row and column after its groups, not into stretched buttons and empty frames.
  if (grid->count() > 0) {
    grid->setRowStretch(grid->rowCount(), 1);
    grid->setColumnStretch(grid->columnCount(), 1);
  }
}

void MainWindow::createFillTablesButton() {
  // The titles page carries the button that fills the control tables again.
  auto* titles = page(kTitlesPage).findChild<QGroupBox*>(QStringLiteral("分组框12"));
  auto* fillTables = titles->findChild<QAbstractButton*>(QStringLiteral("超级按钮74"));
  if (!fillTables) {
    fillTables = new QPushButton(QStringLiteral("注册循环组件"), titles);
    fillTables->setObjectName(QStringLiteral("超级按钮74"));
    auto* layout = titles->layout() ? titles->layout() : new QVBoxLayout(titles);
    layout->addWidget(fillTables);
  }
  connect(fillTables, &QAbstractButton::clicked, this,
          [this] { context_.controlTables.Fill(*this); });
}

void MainWindow::createStatusLine() {
  // The status line lives in the battle page's quick-operation group. The battle group
  // may place it itself; otherwise it goes at the end of that group.
  statusLabel_ = findChild<QLabel*>(QStringLiteral("透明标签13"));
  if (statusLabel_) {
    return;
  }
  auto* battle = findChild<QGroupBox*>(QStringLiteral("分组框7"));
  auto* quick = battle->findChild<QGroupBox*>(QStringLiteral("分组框8"));
  if (!quick) {
    quick = new QGroupBox(QStringLiteral("战斗数据＝快捷操作我方敌方"), battle);
    quick->setObjectName(QStringLiteral("分组框8"));
    auto* battleLayout = battle->layout() ? battle->layout() : new QVBoxLayout(battle);
    battleLayout->addWidget(quick);
    if (auto* box = qobject_cast<QVBoxLayout*>(battleLayout)) {
      box->addStretch();
    }
  }
  statusLabel_ = new QLabel(QStringLiteral("游戏运行状态"), quick);
  statusLabel_->setObjectName(QStringLiteral("透明标签13"));
  statusLabel_->setAlignment(Qt::AlignCenter);
  auto* quickLayout = quick->layout() ? quick->layout() : new QVBoxLayout(quick);
  quickLayout->addWidget(statusLabel_);
}

void MainWindow::createStaticText(int index) {
  const struct {
    int page;
    const char* objectName;
    const char* resource;
  } staticTexts[] = {
      {kWalkthroughPage, "编辑框1", ":/help/walkthrough.txt"},
      {kInstructionsPage, "编辑框2", ":/help/instructions.txt"},
  };
  for (const auto& text : staticTexts) {
    if (text.page != index) {
      continue;
    }
    QWidget& target = page(index);
    auto* box = new QPlainTextEdit(&target);
    box->setObjectName(QString::fromUtf8(text.objectName));
    box->setReadOnly(true);
    box->setPlainText(ReadHelpText(QString::fromUtf8(text.resource)));
    static_cast<QGridLayout*>(target.layout())->addWidget(box, 0, 0);
  }
}

void MainWindow::connectWidgets() {
  connect(&attachTimer_, &FormTimer::ticked, &attachMonitor_, &AttachMonitor::AttachTick);
  connect(&attachMonitor_, &AttachMonitor::statusShown, statusLabel_, &QLabel::setText);
  connect(&attachMonitor_, &AttachMonitor::attached, &context_.refreshTimers,
          &RefreshTimers::StartOnAttach);
  connect(&attachMonitor_, &AttachMonitor::gameFound, this, &MainWindow::TakeGameHive);
  connect(&attachMonitor_, &AttachMonitor::detached, this, &MainWindow::OnDetached);
  // The history belongs to one game process.
  connect(&attachMonitor_, &AttachMonitor::attached, &context_.history,
          [this] { context_.history.Attached(context_.session.TargetPid); });
  connect(&attachMonitor_, &AttachMonitor::detached, &context_.history, &ChangeHistory::Detached);
  connect(&attachMonitor_, &AttachMonitor::stateChanged, this, [this] {
    qCInfo(lcAttach).noquote() << "status:" << statusLabel_->text()
                               << "pid:" << context_.session.TargetPid;
  });
  connect(pages_, &QTabWidget::currentChanged, this, &MainWindow::OnPageChanged);
}

void MainWindow::OnWindowCreated() {
  Session& session = context_.session;
  session.ItemWalkCursor = 0;
  session.expectedVersion = QStringLiteral("QRX7A v1.2");
  session.PartyStride = HexToInt("5f4");
  session.BattleUnitStride = HexToInt("410");
  session.SkillElementMode = 0;
}

void MainWindow::OnPageBuilt(QWidget& built) {
  context_.controlTables.Fill(*this);

  if (auto* grid = built.findChild<QTableWidget*>(QStringLiteral("高级表格1"))) {
    grid->setColumnCount(3);
    grid->setHorizontalHeaderLabels(
        {QStringLiteral("序号"), QStringLiteral("    物品名称"), QStringLiteral("数量")});
    grid->setColumnWidth(0, 30);
    grid->setColumnWidth(1, 105);
    grid->setColumnWidth(2, 60);
  }

  CatalogueFiller catalogueFiller(context_.catalogues, built);
  catalogueFiller.FillListsAndChoosers();

  if (auto* member = built.findChild<QComboBox*>(QStringLiteral("组合框20"))) {
    member->setCurrentIndex(0);
  }
  for (int entry = 1; entry <= 8; ++entry) {
    auto* box = context_.controlTables.Get<QAbstractButton>(ControlTable::SkillEnableBoxes, entry);
    if (box && built.isAncestorOf(box)) {
      box->setText(QStringLiteral("第%1技能").arg(entry));
    }
  }

  catalogueFiller.FillEnemyChoosers();

  for (const char* chooser : {"组合框1", "组合框188"}) {
    if (auto* combo = built.findChild<QComboBox*>(QString::fromUtf8(chooser))) {
      combo->setCurrentIndex(0);
    }
  }
}

void MainWindow::OnPageChanged(int page) {
  if (context_.session.TargetPid <= 0) {
    return;  // no game was ever found
  }
  const auto isEmpty = [this](const char* editName) {
    auto* edit = findChild<QLineEdit*>(QString::fromUtf8(editName));
    return edit && edit->text().isEmpty();
  };
  if (page == kSkillsEquipmentPage) {
    auto* firstSkill = findChild<QComboBox*>(QStringLiteral("组合框21"));
    if (firstSkill && !firstSkill->isEnabled()) {
      clicker_.ClickControl(QStringLiteral("超级按钮20"));
      clicker_.ClickControl(QStringLiteral("超级按钮68"));
    }
  } else if (page == kOtherPage && isEmpty("编辑框219")) {
    clicker_.ClickControl(QStringLiteral("超级按钮58"));
  } else if (page == kTitlesPage && isEmpty("称号编辑框1")) {
    clicker_.ClickControl(QStringLiteral("超级按钮15"));
  }
}

void MainWindow::TakeGameHive() {
  Session& session = context_.session;
  // Once a game (the process id may later belong to another program), whatever its version;
  // a hive that could not be reached is asked for again, as /proc may fail for a moment.
  const bool taken =
      session.GameHivePid == session.TargetPid && session.GameHive && session.GameHive->reachable();
  if (!taken && context_.platform.registry) {
    session.GameHive = context_.platform.registry->HiveOfGame(session.TargetPid);
    session.GameHivePid = session.TargetPid;
  }
}

void MainWindow::OnDetached() {
  context_.session.GameHivePid = 0;
  context_.refreshTimers.attributes().setPeriod(0);
  context_.refreshTimers.roster().setPeriod(0);
  context_.refreshTimers.battle().setPeriod(0);
  context_.refreshTimers.titles().setPeriod(0);
  if (auto* titlesReadButton = findChild<QAbstractButton*>(QStringLiteral("超级按钮15"))) {
    titlesReadButton->setText(QStringLiteral("刷新称号数值"));
  }
  context_.refreshTimers.misc().setPeriod(0);
  context_.hotkeys.UnregisterHotkey(0);
}

}  // namespace vellmora
