#include "platform/Volumes.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace {
std::function<std::vector<Volume>()>& Provider()
{
    static std::function<std::vector<Volume>()> provider;
    return provider;
}

// A drive of the instrument's world is a file system on a block device: the system disk, a USB
// stick, the instrument itself. Pseudo file systems (proc, sysfs, tmpfs, cgroups) have no device
// node, loop devices carry packaged software images, and bind mounts of single files are no roots.
bool IsDrive(const QStorageInfo& storage)
{
    if (!storage.isValid() || !storage.isReady())
        return false;
    const QByteArray device = storage.device();
    if (!device.startsWith("/dev/") || device.startsWith("/dev/loop"))
        return false;
    return QFileInfo(storage.rootPath()).isDir();
}

std::vector<Volume> SystemVolumes()
{
    std::vector<Volume> volumes;
    for (const QStorageInfo& storage : QStorageInfo::mountedVolumes())
        if (IsDrive(storage))
            volumes.push_back({storage.rootPath(), storage.name()});
    return volumes;
}
} // namespace

namespace Volumes {

std::vector<Volume> List()
{
    return Provider() ? Provider()() : SystemVolumes();
}

QString FindDataLog(const QString& root)
{
    // The instrument's FAT file system reports the name in whatever case it was written.
    const QDir dir(root);
    const QStringList names =
        dir.entryList({QStringLiteral("data.log")}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& name : names)
        if (name.compare(QStringLiteral("data.log"), Qt::CaseInsensitive) == 0)
            return dir.filePath(name);
    return {};
}

void SetProvider(std::function<std::vector<Volume>()> provider)
{
    Provider() = std::move(provider);
}

} // namespace Volumes
