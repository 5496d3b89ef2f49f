/*
 * Lists the places a data disk can be: the sample disks under the program folder, the mounted
 * volumes worth offering, an "Other folder..." row kept last, and the disk in use when no row
 * matches it. In single mode, Done or a double-click takes the highlighted row into NewDrive.
 * After chooseSeveral, each place row gets a tick box and the ticked locations go to NewDrives.
 * findLocation matches a location to a row by spelling or by resolved folder, so a place is not
 * listed twice. DialogDriveChooser runs the dialog modally and returns an empty result when it is
 * not accepted.
 */
#include "frmDriveSelect.h"

#include "MissingPretests.h"

#include "core/DataLocation.h"
#include "core/Prompter.h"
#include "ui/ModalRunner.h"
#include "ui/ScreenConventions.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStorageInfo>

namespace {
// Each place row stores its location string under this role; the browse row stores true under
// kBrowseRole instead and has no location.
constexpr int kLocationRole = Qt::UserRole;
constexpr int kBrowseRole = Qt::UserRole + 1;

// The kernel's own word on whether a block device takes removable media; a
// partition asks the disk it is on.
bool isRemovableDevice(const QByteArray& device)
{
    // Only device nodes are looked up; anything else counts as fixed.
    if (!device.startsWith("/dev/"))
        return false;
    // Links such as those under /dev/disk/by-uuid are followed to the real node, so that its sysfs
    // name is found.
    const QString node = QFileInfo(QString::fromLocal8Bit(device)).canonicalFilePath();
    const QString block =
        QStringLiteral("/sys/class/block/") +
        QFileInfo(node.isEmpty() ? QString::fromLocal8Bit(device) : node).fileName();
    const QString sysPath = QFileInfo(block).canonicalFilePath();
    if (sysPath.isEmpty())
        return false;
    // A partition's own sysfs folder has no removable file; its parent is the whole disk. Example:
    // /dev/sdb1 resolves to .../block/sdb/sdb1, which lacks the file, so .../block/sdb/removable
    // is read, and "1" there means removable.
    for (const QString& dir : {sysPath, QFileInfo(sysPath).path()}) {
        QFile flag(dir + QStringLiteral("/removable"));
        if (flag.open(QIODevice::ReadOnly))
            return flag.readAll().trimmed() == "1";
    }
    return false;
}
} // namespace

// Places under the usual user mount folders are offered whatever the device. Anywhere else only a
// removable device is offered, and then not at the root or in a system folder. Example:
// /media/stick is offered, and so is a removable /data; a removable /var/log and a fixed /data are
// not.
bool IsOfferedVolume(const QString& rootPath, bool removable)
{
    const QString root = QDir::cleanPath(rootPath);
    for (const char* userMounts : {"/media/", "/run/media/", "/mnt/"}) {
        if (root.startsWith(QLatin1String(userMounts)))
            return true;
    }
    // cleanPath strips a trailing slash, so the /mnt folder itself never matches the "/mnt/"
    // prefix above.
    if (root == QLatin1String("/mnt"))
        return true;
    if (!removable)
        return false;
    // A removable disk may carry the system itself (a live stick); its
    // system mounts are still not a place for client data.
    for (const char* system :
         {"/boot", "/proc", "/sys", "/dev", "/run", "/usr", "/var", "/etc", "/tmp", "/snap"}) {
        const QLatin1String prefix(system);
        // The prefix is matched as a whole path part: /var and /var/lib are left out, /variant is
        // not.
        if (root == prefix || root.startsWith(prefix + QLatin1Char('/')))
            return false;
    }
    return root != QLatin1String("/");
}

frmDriveSelect::frmDriveSelect(const QString& programFolder, const QString& inUse,
                               Prompter& prompter, QWidget* parent)
    : QDialog(parent), m_programFolder(programFolder), m_prompter(prompter)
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
    // Enter anywhere but on Help is "Done": the list passes it on.
    cmdDone->setDefault(true);

    // Made before any other row, so that inserting at count() - 1 in addLocation keeps it last.
    auto* browse = new QListWidgetItem(QStringLiteral("Other folder..."), drDrive);
    browse->setData(kBrowseRole, true);

    // The sample disks first: they are what a new site tries.
    const QDir samples(programFolder + QStringLiteral("/disks"));
    // Each sample is stored under the relative location disks/<name>, which ResolveFolder resolves
    // against the program folder.
    for (const QString& name : samples.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        addLocation(QStringLiteral("Sample %1 disk (disks/%1)").arg(name),
                    QStringLiteral("disks/") + name);
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady() ||
            !IsOfferedVolume(volume.rootPath(), isRemovableDevice(volume.device())))
            continue;
        const QString name = volume.displayName();
        // The root path is shown beside the name only when the two differ.
        addLocation(name == volume.rootPath()
                        ? name
                        : QStringLiteral("%1 (%2)").arg(name, volume.rootPath()),
                    volume.rootPath());
    }
    QListWidgetItem* current = nullptr;
    // A blank inUse leaves no row current, so Done rejects until the user highlights one. An inUse
    // that matches no row gets its own row, labelled with its resolved folder, or with its display
    // name when it resolves to none.
    if (!inUse.trimmed().isEmpty()) {
        current = findLocation(inUse);
        if (!current) {
            const QString folder = DataLocation::ResolveFolder(inUse, programFolder);
            current =
                addLocation(QStringLiteral("Disk in use (%1)")
                                .arg(folder.isNull() ? DataLocation::DisplayName(inUse) : folder),
                            inUse);
        }
    }
    drDrive->setCurrentItem(current);

    // The folder picker is a member called by takeHighlighted and addOtherFolder; an empty result
    // means no folder was chosen.
    m_chooseFolder = [](QWidget* parent) {
        return QFileDialog::getExistingDirectory(parent, QStringLiteral("Data Disk Folder"));
    };

    connect(drDrive, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        drDrive->setCurrentItem(item);
        // Among several, a double-click ticks a disk, not ends the choice.
        if (m_several && !item->data(kBrowseRole).toBool()) {
            item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
            return;
        }
        takeHighlighted();
    });
    connect(cmdhelp, &QPushButton::clicked, this, [this] {
        m_prompter.ask(QStringLiteral(
            "Use the dropdown box to select the drive that the floppy data \r\ndiskette or USB "
            "Flash Drive is in. Floppy drives are usually A: or\r\nB: and USB drives are usually "
            "F: or G:"));
    });
    connect(cmdDone, &QPushButton::clicked, this, &frmDriveSelect::takeHighlighted);
}

QListWidgetItem* frmDriveSelect::addLocation(const QString& label, const QString& location)
{
    auto* item = new QListWidgetItem(label);
    item->setData(kLocationRole, location);
    // "Other folder..." stays last.
    drDrive->insertItem(drDrive->count() - 1, item);
    return item;
}

QListWidgetItem* frmDriveSelect::findLocation(const QString& location) const
{
    // A location that resolves to no folder is matched by its exact spelling only.
    const QString folder = DataLocation::ResolveFolder(location, m_programFolder);
    for (int row = 0; row < drDrive->count(); ++row) {
        QListWidgetItem* item = drDrive->item(row);
        if (item->data(kBrowseRole).toBool())
            continue;
        const QString listed = item->data(kLocationRole).toString();
        if (listed == location ||
            (!folder.isNull() && DataLocation::ResolveFolder(listed, m_programFolder) == folder))
            return item;
    }
    return nullptr;
}

// Switches the dialog to several mode. Every place row gets an empty tick box, then each location
// in ticked is ticked; one that matches no row is added, labelled by its location. The browse row
// never gets a box.
void frmDriveSelect::chooseSeveral(const QString& instructions, const QStringList& ticked)
{
    m_several = true;
    findChild<QLabel*>(QStringLiteral("lblInstructions"))->setText(instructions);
    for (int row = 0; row < drDrive->count(); ++row) {
        QListWidgetItem* item = drDrive->item(row);
        if (item->data(kBrowseRole).toBool())
            continue;
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    for (const QString& location : ticked) {
        QListWidgetItem* item = findLocation(location);
        if (!item) {
            item = addLocation(location, location);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        }
        item->setCheckState(Qt::Checked);
    }
}

// Asks for a folder in several mode, then ticks and highlights it, adding a row only when none
// matches. The dialog stays open, so more can be ticked.
void frmDriveSelect::addOtherFolder()
{
    const QString folder = m_chooseFolder ? m_chooseFolder(this) : QString();
    if (folder.isEmpty())
        return;
    QListWidgetItem* picked = findLocation(folder);
    if (!picked) {
        picked = addLocation(folder, folder);
        picked->setFlags(picked->flags() | Qt::ItemIsUserCheckable);
    }
    picked->setCheckState(Qt::Checked);
    drDrive->setCurrentItem(picked);
}

// NewDrives is rebuilt from the ticks on every call, in list order.
void frmDriveSelect::takeTicked()
{
    NewDrives.clear();
    for (int row = 0; row < drDrive->count(); ++row) {
        const QListWidgetItem* item = drDrive->item(row);
        if (!item->data(kBrowseRole).toBool() && item->checkState() == Qt::Checked)
            NewDrives << item->data(kLocationRole).toString();
    }
    QListWidgetItem* item = drDrive->currentItem();
    const bool highlighted = item && item->isSelected();
    // A highlighted browse row means another folder is wanted: it is added and the dialog stays
    // open, neither accepted nor rejected.
    if (highlighted && item->data(kBrowseRole).toBool()) {
        addOtherFolder();
        return;
    }
    // One disk is a choice too: the highlighted row, when nothing is ticked.
    if (NewDrives.isEmpty() && highlighted)
        NewDrives << item->data(kLocationRole).toString();
    // No tick and no highlighted row are taken as no choice.
    if (NewDrives.isEmpty())
        reject();
    else
        accept();
}

// Single mode. A highlighted place row is taken at once. The browse row asks for a folder and,
// when one is picked, takes it even when it matches a row already listed.
void frmDriveSelect::takeHighlighted()
{
    if (m_several) {
        takeTicked();
        return;
    }
    QListWidgetItem* item = drDrive->currentItem();
    if (!item || !item->isSelected()) {
        // Nothing highlighted, nothing picked: no new location.
        reject();
        return;
    }
    if (!item->data(kBrowseRole).toBool()) {
        NewDrive = item->data(kLocationRole).toString();
        accept();
        return;
    }
    const QString folder = m_chooseFolder ? m_chooseFolder(this) : QString();
    // A cancelled folder picker leaves the dialog open for another try.
    if (folder.isEmpty())
        return;
    QListWidgetItem* picked = findLocation(folder);
    if (!picked)
        picked = addLocation(folder, folder);
    drDrive->setCurrentItem(picked);
    // NewDrive is the folder as picked, not the stored location of a row it matched.
    NewDrive = folder;
    accept();
}

DialogDriveChooser::DialogDriveChooser(const QString& programFolder, Prompter& prompter,
                                       ModalRunner& runner, QWidget* parent)
    : m_programFolder(programFolder), m_prompter(prompter), m_runner(runner), m_parent(parent)
{
}

QString DialogDriveChooser::chooseDrive(const QString& inUse)
{
    const NormalPointer pointer;
    frmDriveSelect dialog(m_programFolder, inUse, m_prompter, m_parent);
    CenterForm(&dialog);
    // Anything but Accepted returns an empty string.
    if (m_runner.run(dialog) != QDialog::Accepted)
        return {};
    return dialog.NewDrive;
}

QStringList DialogDriveChooser::chooseDisks(const QString& instructions, QWidget* parent,
                                            const QStringList& ticked)
{
    const NormalPointer pointer;
    // Over the screen that asks, not the main window behind it, where the
    // window manager could stack it under that screen.
    frmDriveSelect dialog(m_programFolder, QString(), m_prompter, parent ? parent : m_parent);
    dialog.chooseSeveral(instructions, ticked);
    CenterForm(&dialog);
    // Not accepted gives an empty list, as when nothing was ticked or highlighted.
    if (m_runner.run(dialog) != QDialog::Accepted)
        return {};
    return dialog.NewDrives;
}

void DialogDriveChooser::diskLoaded(RunState& state)
{
    // Called from Startup::run at its end, with the chooser's own parent as the offer's parent.
    OfferMissingPretests(state, m_runner, m_parent);
}
