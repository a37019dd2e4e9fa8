#pragma once
// The template designer: the page of a report template with its bands, each
// band's objects drawn where they print, moved and sized with the mouse, the
// arrow keys or the numbers of the object panel; texts, fonts, alignment and
// the data field of an object; the data fields of the template's data sets
// in a list (a double click binds the selected object, or adds a field);
// bands and page; for a sheet of labels the sheet's numbers.  Saves to the
// program folder's fastreport copy; "Restaurar Original" drops the copy.
#include "printing/DesignerModelo.h"

#include <QDialog>
#include <QGraphicsItem>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QGraphicsScene;
class QGraphicsView;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;
class TDesignerRelatorio;

// Told the sheet of labels a designer has just saved (or gone back to):
// whoever opened the designer on a label template keeps the rows it writes
// in step with the columns the template prints.  False: the caller could
// not follow it (it has told the user why).
inline std::function<bool(const FolhaEtiquetas&)> FolhaEtiquetasGravadaGancho;

// One object of the page, drawn from its element; dragged inside, resized by
// its lower right corner.
class ItemObjetoDesigner : public QGraphicsItem {
public:
    ItemObjetoDesigner(TDesignerRelatorio* janela, int banda, int objeto, const ElementoModelo& e, const QString& conjunto);
    QRectF boundingRect() const override;
    void paint(QPainter* pintor, const QStyleOptionGraphicsItem* opcao, QWidget* w) override;
    int banda() const { return banda_; }
    int objeto() const { return objeto_; }
    // The object's area in its band (report pixels).
    QRectF area() const { return area_; }

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* e) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* e) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* e) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent* e) override;

private:
    QString descricao() const;
    TDesignerRelatorio* janela_;
    int banda_, objeto_;
    ElementoModelo e_;
    QString conjunto_;
    QRectF area_, inicio_;
    QPointF pega_;
    bool redimensiona_ = false, arrastando_ = false;
};

class TDesignerRelatorio : public QDialog {
    Q_OBJECT
public:
    // base: the template's name; arquivo: the file to open (the copy or the
    // shipped one; empty: a new template); pastaCopias: the fastreport folder.
    TDesignerRelatorio(const QString& base, const QString& arquivo, const QString& pastaCopias, QWidget* pai = nullptr);

    DesignerModelo& designer() { return designer_; }
    bool aberto() const { return aberto_; }
    const QString& erroAbertura() const { return erro_; }

    // The fields of a data set ("Frx01") whose rows the caller opened; empty
    // when it has none.  Unset: only the fields the template names.
    std::function<QStringList(const QString& conjunto)> camposDoConjunto;
    // Lists the data sets and value sets again (after camposDoConjunto is set).
    void preencheCampos();

    int bandaSelecionada() const { return banda_; }
    int objetoSelecionado() const { return objeto_; }
    void seleciona(int banda, int objeto);
    // The item of an object on the page (nullptr when none).
    ItemObjetoDesigner* item(int banda, int objeto) const;
    // Where the band's top left corner is on the page.
    QPointF origemBanda(int banda) const;

    void SalvarClick();
    void VisualizarClick();
    void DesfazerClick();
    void ExcluirClick();
    void RestaurarClick();
    void AdicionaClick(const QString& tag);
    void NovaBandaClick();
    void ExcluirBandaClick();
    void AplicarFolhaClick();
    // A double click on a data field or value set of the list.
    void CampoEscolhido(QTreeWidgetItem* item);

    // Called by the page's items.
    void objetoMovido(int banda, int objeto, const QRectF& area);

    QGraphicsView* Pagina = nullptr;
    QTreeWidget* Campos = nullptr;
    QPushButton *BtSalvar = nullptr, *BtVisualizar = nullptr, *BtDesfazer = nullptr, *BtExcluir = nullptr,
                *BtRestaurar = nullptr, *BtSair = nullptr, *BtNovaBanda = nullptr, *BtExcluirBanda = nullptr,
                *BtAplicarFolha = nullptr;
    QLabel* LbStatus = nullptr;
    // object
    QGroupBox* GbObjeto = nullptr;
    QLineEdit *EdNome = nullptr, *EdTexto = nullptr, *EdMascara = nullptr;
    QComboBox *CbCampo = nullptr, *CbConjunto = nullptr, *CbAlinhamento = nullptr, *CbInfo = nullptr,
              *CbSimbologia = nullptr;
    QDoubleSpinBox *EdX = nullptr, *EdY = nullptr, *EdLargura = nullptr, *EdAltura = nullptr, *EdPontos = nullptr;
    QFontComboBox* CbFonte = nullptr;
    QCheckBox *CkNegrito = nullptr, *CkItalico = nullptr, *CkCresce = nullptr;
    // band
    QGroupBox* GbBanda = nullptr;
    QLabel* LbTipoBanda = nullptr;
    QLineEdit* EdNomeBanda = nullptr;
    QDoubleSpinBox* EdAlturaBanda = nullptr;
    QComboBox *CbConjuntoBanda = nullptr, *CbTipoBanda = nullptr;
    // page
    QLineEdit* EdTitulo = nullptr;
    QComboBox *CbPapel = nullptr, *CbOrientacao = nullptr, *CbConjuntoRelatorio = nullptr;
    QDoubleSpinBox *EdLarguraPapel = nullptr, *EdAlturaPapel = nullptr;
    std::array<QDoubleSpinBox*, 4> EdMargem{};
    // sheet of labels
    QGroupBox* GbEtiquetas = nullptr;
    QSpinBox *EdColunas = nullptr, *EdLinhas = nullptr;
    QDoubleSpinBox *EdLarguraEtiqueta = nullptr, *EdAlturaEtiqueta = nullptr, *EdDistanciaColunas = nullptr,
                   *EdDistanciaLinhas = nullptr, *EdMargemTopo = nullptr, *EdMargemEsquerda = nullptr;

    // Esc and "Sair": a changed template is saved when the user says so.
    void reject() override;

protected:
    bool eventFilter(QObject* alvo, QEvent* evento) override;

private:
    QWidget* montaPainelObjeto();
    QWidget* montaPainelPagina();
    void desenhaPagina();
    void ajustaEscala();
    void preencheObjeto();
    void preenchePagina();
    void atualiza();
    void atualizaDepois();
    void avisaFolhaGravada();
    void aplicaObjeto(const QString& atributo, const QString& valor);
    void aplicaArea();
    void aplicaPapel();
    bool gravaSeQuiser();

    DesignerModelo designer_;
    bool aberto_ = false;
    QString erro_;
    QGraphicsScene* cena_ = nullptr;
    std::vector<double> topos_;  // each band's top on the page
    int banda_ = -1, objeto_ = -1;
    bool preenchendo_ = false;
    bool atualizacaoPendente_ = false;
};

// Opens the designer modally on the template of that name (from the program
// folder's fastreport copy, else the program's own; a new template when
// neither exists), its data sets read from the report data module.
void AbreDesignerRelatorio(const QString& base, const QString& arquivo);
