#include "frmDriveSelect.h"

#include "ScreenConventions.h"
#include "core/ModalRunner.h"
#include "core/Prompter.h"

#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStorageInfo>

namespace {
constexpr int kLocationRole = Qt::UserRole;
constexpr int kBrowseRole = Qt::UserRole + 1;
} // namespace

frmDriveSelect::frmDriveSelect(const QString& programFolder, Prompter& prompter, QWidget* parent)
    : QDialog(parent), m_prompter(prompter)
{
    setObjectName(QStringLiteral("frmDriveSelect"));
    setWindowTitle(QStringLiteral("Select Drive"));
    setFixedSize(460, 300);

    auto* label = new QLabel(
        QStringLiteral(" Choose the drive associated with the data disk. (Usually A: or E:)"),
        this);
    label->setObjectName(QStringLiteral("lblInstructions"));
    label->setWordWrap(true);
    label->setGeometry(16, 12, 428, 40);

    drDrive = new QListWidget(this);
    drDrive->setObjectName(QStringLiteral("drDrive"));
    drDrive->setGeometry(16, 56, 428, 180);

    for (auto* panelButton : {&cmdhelp, &cmdDone}) {
        const bool help = panelButton == &cmdhelp;
        *panelButton =
            new QPushButton(help ? QStringLiteral("Help") : QStringLiteral("Done"), this);
        (*panelButton)->setObjectName(help ? QStringLiteral("cmdhelp") : QStringLiteral("cmdDone"));
        (*panelButton)->setGeometry(help ? 16 : 334, 250, 110, 34);
        (*panelButton)->setAutoDefault(false);
    }
    cmdDone->setDefault(true);

    // The sample disks first: they are what a new site tries.
    const QDir samples(programFolder + QStringLiteral("/disks"));
    for (const QString& name : samples.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        addLocation(QStringLiteral("Sample %1 disk (disks/%1)").arg(name),
                    QStringLiteral("disks/") + name);
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady())
            continue;
        const QString name = volume.displayName();
        addLocation(name == volume.rootPath()
                        ? name
                        : QStringLiteral("%1 (%2)").arg(name, volume.rootPath()),
                    volume.rootPath());
    }
    auto* browse = new QListWidgetItem(QStringLiteral("Other folder..."), drDrive);
    browse->setData(kBrowseRole, true);

    m_chooseFolder = [](QWidget* parent) {
        return QFileDialog::getExistingDirectory(parent, QStringLiteral("Data Disk Folder"));
    };

    connect(drDrive, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem* item) { itemChosen(item); });
    connect(drDrive, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        if (!item->data(kBrowseRole).toBool())
            cmdDone->click();
    });
    connect(cmdhelp, &QPushButton::clicked, this, [this] {
        m_prompter.ask(QStringLiteral(
            "Use the dropdown box to select the drive that the floppy data \r\ndiskette or USB "
            "Flash Drive is in. Floppy drives are usually A: or\r\nB: and USB drives are usually "
            "F: or G:"));
    });
    connect(cmdDone, &QPushButton::clicked, this, &QDialog::accept);
}

void frmDriveSelect::addLocation(const QString& label, const QString& location)
{
    auto* item = new QListWidgetItem(label);
    item->setData(kLocationRole, location);
    // Keep "Other folder..." last.
    const int browse =
        drDrive->count() > 0 && drDrive->item(drDrive->count() - 1)->data(kBrowseRole).toBool()
            ? drDrive->count() - 1
            : drDrive->count();
    drDrive->insertItem(browse, item);
}

void frmDriveSelect::itemChosen(QListWidgetItem* item)
{
    if (!item)
        return;
    if (!item->data(kBrowseRole).toBool()) {
        NewDrive = item->data(kLocationRole).toString();
        return;
    }
    const QString folder = m_chooseFolder ? m_chooseFolder(this) : QString();
    if (folder.isEmpty())
        return;
    addLocation(folder, folder);
    drDrive->setCurrentRow(drDrive->count() - 2);
}

DialogDriveChooser::DialogDriveChooser(const QString& programFolder, Prompter& prompter,
                                       ModalRunner& runner, QWidget* parent)
    : m_programFolder(programFolder), m_prompter(prompter), m_runner(runner), m_parent(parent)
{
}

QString DialogDriveChooser::chooseDrive()
{
    const NormalPointer pointer;
    frmDriveSelect dialog(m_programFolder, m_prompter, m_parent);
    CenterForm(&dialog);
    m_runner.run(dialog);
    return dialog.NewDrive;
}
