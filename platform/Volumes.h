#pragma once
// Local mounted volumes, each root standing for one drive of the instrument's world.
#include <QString>
#include <functional>
#include <vector>

struct Volume
{
    QString root;    // mount point, e.g. "/media/user/ZEF"
    QString label;   // volume label, may be empty
};

namespace Volumes {
std::vector<Volume> List();
// Path of a file named "data.log" (any letter case) in the root, or empty.
QString FindDataLog(const QString& root);
// Test seam: replaces the system's list; an empty function restores it.
void SetProvider(std::function<std::vector<Volume>()> provider);
}
