#pragma once

#include "session/mesh_survey.h"

#include <QColor>
#include <QDateTime>
#include <QGraphicsView>
#include <QImage>
#include <QList>
#include <memory>
#include <optional>

// Who hears whom: the radios of a mesh survey as nodes, placed by Graphviz's
// neato, and the links between them as edges coloured by level (the legend
// gives the thresholds). A link heard both ways is one edge carrying both
// levels; a one-way link is dashed with an arrow towards the radio that
// hears; a link whose way back is unknown is dotted. Radios that did not
// answer are grey. Hovering an edge shows both levels and when they were
// measured.
//
// A later survey updates the map in place: radios keep their places (new
// ones are placed around them), and links that were not heard again fade
// with each survey that missed them. A radio can be selected (click) and
// its route highlighted.
class MeshMap : public QGraphicsView {
    Q_OBJECT
public:
    // One edge as drawn.
    struct DrawnLink {
        int from = 0; // a two-way link: the lower address; one-way: the radio heard
        int to = 0;   // one-way: the radio that hears
        HeardLink::Direction direction = HeardLink::Direction::Unknown;
        std::optional<int> levelAtTo;   // how `to` hears `from`
        std::optional<int> levelAtFrom; // how `from` hears `to` (two-way only)
        QDateTime measuredAt;           // the later of the two answers
        int surveysMissed = 0;          // later surveys that did not hear it
        Qt::PenStyle style = Qt::SolidLine;
        bool arrow = false;
        QColor colour;
        double opacity = 1.0;
        bool onRoute = false;
        QString toolTip;
    };
    struct DrawnRadio {
        int id = 0;
        bool answered = false;
        QPointF position; // the node's centre on the scene
        bool onRoute = false;
        bool selected = false;
    };

    explicit MeshMap(QWidget *parent = nullptr);
    ~MeshMap() override;

    // A survey's result (also one still running, to show progress): radios
    // and links updated in place, placed again by neato from where they were.
    void showSurvey(const MeshSurveyResult &result);
    // Forgets every radio and link.
    void clearMap();

    // Highlights the route to `target`: `hops` as the radio reported them;
    // edges between consecutive hops and the hops' radios stand out.
    void showRoute(int target, const QList<int> &hops);
    void clearRoute();

    std::optional<int> selectedRadio() const;
    void selectRadio(int id);

    QList<DrawnLink> drawnLinks() const;
    QList<DrawnRadio> drawnRadios() const;

    // The graph as Graphviz DOT, with the positions drawn (neato -n redraws
    // the same picture), and as a picture.
    QString dotText() const;
    QImage image() const;

    // Level thresholds of the colours, strongest first: a link at or above
    // kLevelThresholds[i] takes colour i; below the last, the last colour.
    static const QList<int> &levelThresholds();
    static QColor levelColour(const std::optional<int> &levelDbm);

    // The opacity of a link missed by `surveysMissed` surveys in a row.
    static double fadedOpacity(int surveysMissed);

signals:
    void radioSelected(int id);

protected:
    void changeEvent(QEvent *event) override;
    void drawForeground(QPainter *painter, const QRectF &rect) override;
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct State;
    void layOut();
    void redraw();
    void fitWhileUntouched();
    std::unique_ptr<State> d_;
};
