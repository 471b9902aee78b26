#include "widgets/mesh_map.h"

// Placeholder until the map is drawn: the window builds against it.
MeshMap::MeshMap(QWidget *parent) : QGraphicsView(parent) {}
MeshMap::~MeshMap() = default;
void MeshMap::showSurvey(const MeshSurveyResult &) {}
void MeshMap::clearMap() {}
void MeshMap::showRoute(int, const QList<int> &) {}
void MeshMap::clearRoute() {}
std::optional<int> MeshMap::selectedRadio() const { return std::nullopt; }
void MeshMap::selectRadio(int) {}
QList<MeshMap::DrawnLink> MeshMap::drawnLinks() const { return {}; }
QList<MeshMap::DrawnRadio> MeshMap::drawnRadios() const { return {}; }
QString MeshMap::dotText() const { return {}; }
QImage MeshMap::image() const { return {}; }
const QList<int> &MeshMap::levelThresholds()
{
    static const QList<int> thresholds{-85, -100, -110};
    return thresholds;
}
QColor MeshMap::levelColour(const std::optional<int> &) { return Qt::gray; }
