#pragma once
// The window's client area: the painted lines, one text per y, drawn again
// whenever the area is exposed so that covering the window loses nothing.
#include <QWidget>
#include <map>

namespace updater {

class LineCanvas : public QWidget {
    Q_OBJECT
public:
    explicit LineCanvas(QWidget* parent = nullptr);
    // GUI thread only.
    void setLine(int y, const QString& text);
    QString line(int y) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::map<int, QString> lines_;
};

}  // namespace updater
