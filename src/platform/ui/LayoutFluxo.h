#pragma once
// A row of buttons that wraps onto a second (third ...) line when the window
// is narrower than the row, instead of pushing the last buttons off screen:
// the command bars of the wide registers keep every button reachable on a
// 1366-pixel display.  Items keep their size hints; the lines are as tall as
// their tallest item.
#include <QLayout>
#include <QList>

class LayoutFluxo : public QLayout {
public:
    explicit LayoutFluxo(QWidget* pai = nullptr, int espacoH = 2, int espacoV = 2);
    ~LayoutFluxo() override;

    void addItem(QLayoutItem* item) override;
    // Puts a widget before the item at `indice` (a screen adding its own
    // commands before the closing one).
    void insertWidget(int indice, QWidget* widget);
    int count() const override { return int(itens_.size()); }
    QLayoutItem* itemAt(int indice) const override;
    QLayoutItem* takeAt(int indice) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largura) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& area) override;

private:
    int arruma(const QRect& area, bool aplica) const;

    QList<QLayoutItem*> itens_;
    int espacoH_, espacoV_;
};
