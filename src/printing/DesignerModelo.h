#pragma once
// The template designer without its window: a report template of our band
// engine (the XML files under reports/, overridden by the program folder's
// fastreport copies) held as its elements and attributes, so that what the
// designer does not touch is written back as it was read; the edits the
// window makes, each one undoable; saving to the fastreport copy and going
// back to the shipped template.
//
// A sheet of labels is a template whose data band prints one row of
// `codbarra`: the designer edits its first label and lays the others out from
// it (FolhaEtiquetas), so that the column count, the label's size, the gaps,
// the margins and the rows of a page are numbers the user types.

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <functional>
#include <utility>

// One element of a template: a band's component (rotulo, texto, memo, rico,
// imagem, sistema, linha, retangulo, elipse, soma, barra), a band, the root,
// or a comment (tag "#comentario", its text in `texto`).
struct ElementoModelo {
    QString tag;
    QVector<std::pair<QString, QString>> atributos;  // in the file's order
    QString texto;

    bool comentario() const { return tag == u"#comentario"; }
    bool tem(QStringView nome) const;
    QString atributo(QStringView nome, const QString& padrao = QString()) const;
    // Sets the attribute in its place, or appends it.
    void define(const QString& nome, const QString& valor);
    void remove(QStringView nome);
    double numero(QStringView nome, double padrao = 0.0) const;
    // Written as the templates write numbers: a point, no trailing zeros.
    void defineNumero(const QString& nome, double valor);
    bool marcado(QStringView nome) const;  // "1", "sim", "true"
    void defineMarca(const QString& nome, bool marcado);
    QRectF area() const;
    void defineArea(const QRectF& area);
};

struct BandaModelo {
    ElementoModelo banda;             // tipo, nome, altura, conjunto ...
    QVector<ElementoModelo> objetos;  // components and comments, in order
    QStringList comentariosAntes;     // comments between the previous band and this one
};

// A sheet of labels; lengths in millimetres.  linhas 0: as many rows as the
// page holds (the bottom margin is left as it is).
struct FolhaEtiquetas {
    int colunas = 1, linhas = 0;
    double margemTopo = 0, margemEsquerda = 0;
    double largura = 0, altura = 0;
    double distanciaColunas = 0, distanciaLinhas = 0;
    bool operator==(const FolhaEtiquetas&) const = default;
};

class ModeloEditavel {
public:
    bool le(const QString& arquivo, QString* erro = nullptr);
    bool leXml(const QByteArray& xml, QString* erro = nullptr);
    QByteArray xml() const;
    // Writes the whole file or nothing (a file that cannot be replaced keeps
    // its old text).
    bool grava(const QString& arquivo, QString* erro = nullptr) const;

    QStringList comentariosInicio;  // before the root
    ElementoModelo raiz;            // <relatorio ...>
    QVector<BandaModelo> bandas;
    QStringList comentariosFim;     // after the last band

    // ---- the page ------------------------------------------------------------------
    bool a4() const { return raiz.atributo(u"papel") == u"A4"; }
    // Paper of the portrait page in mm (A4, or largura x altura).
    QSizeF papel() const;
    bool paisagem() const { return raiz.atributo(u"orientacao") == u"paisagem"; }
    // esquerda, topo, direita, baixo in mm (10 each when absent).
    std::array<double, 4> margens() const;
    void defineMargens(const std::array<double, 4>& m);
    // The width of the bands in report pixels (96 to the inch): the page's
    // width less the side margins.
    double larguraFaixa() const;
    // The data set a component reads: its own, its band's, or the report's.
    QString conjuntoDe(int banda, int objeto) const;
    // Every data field the template names, as "conjunto.campo" (conjunto may
    // be empty), in order of first use.
    QStringList camposUsados() const;
};

// Millimetres and report pixels.
double MmParaPixels(double mm);
double PixelsParaMm(double px);

// ---- sheets of labels --------------------------------------------------------------
// The position (1 to 7) a `codbarra` column is of ("cod3", "preco2a",
// "fantasiaC", "PrecoPromocao" = 1); 0 for other fields.
int PosicaoDoCampo(const QString& campo);
// The same column at position k ("preco1a", 3 = "preco3a"; "PrecoPromocao", 2
// = "PrecoPromocao2"); other fields as they are.
QString CampoDaPosicao(const QString& campo, int k);
// Whether the template prints label rows: it carries a sheet's numbers, or
// its data band reads "cod1".
bool EhFolhaEtiquetas(const ModeloEditavel& modelo);
// The sheet as the template has it: the numbers it carries, else what its
// layout shows (columns from the positions it prints, the label's pitch from
// where position 2 starts, its height from the data band, the margins).
FolhaEtiquetas LeFolhaEtiquetas(const ModeloEditavel& modelo);
// Lays the sheet out: the objects of the first label stay, the other
// positions are made again from them (fields and names moved to their
// position), the data band takes the label's height and gap, the margins
// and, with a row count, the bottom margin that leaves room for exactly that
// many rows.  Columns are 1 to 7 (the positions of a `codbarra` row).
void AplicaFolhaEtiquetas(ModeloEditavel& modelo, const FolhaEtiquetas& folha);

// ---- the editing session -------------------------------------------------------------
// The element types the designer adds, with their starting attributes.
ElementoModelo NovoObjeto(const QString& tag, const QPointF& posicao);

class DesignerModelo {
public:
    // base: the template's name ("notasimplesa4"); pastaCopias: the program
    // folder's fastreport folder, where saving writes.
    DesignerModelo(const QString& base, const QString& pastaCopias);

    // Reads the template (the copy or the shipped one); the undo list starts empty.
    bool abre(const QString& arquivo, QString* erro = nullptr);
    // A new template of that title: A4, one data band over "Frx01"; nothing
    // is written until it is saved.
    bool abreNovo(const QString& titulo, QString* erro = nullptr);
    const QString& base() const { return base_; }
    const QString& arquivoAberto() const { return arquivo_; }
    // <pastaCopias>/<base>.xml
    QString arquivoCopia() const;
    // ":/reports/<base>.xml" (the program's own; empty when there is none).
    QString arquivoOriginal() const;
    bool temCopia() const;

    const ModeloEditavel& modelo() const { return modelo_; }
    bool alterado() const { return alterado_; }
    bool etiquetas() const { return etiquetas_; }

    // ---- edits (each undoable) ------------------------------------------------------
    // f changes the template; nothing is recorded when it leaves it as it was.
    void altera(const std::function<void(ModeloEditavel&)>& f);
    void moveObjeto(int banda, int objeto, const QRectF& area);
    void defineAtributo(int banda, int objeto, const QString& nome, const QString& valor);
    void defineTexto(int banda, int objeto, const QString& texto);
    // The new object's index.
    int adicionaObjeto(int banda, const QString& tag, const QPointF& posicao);
    void removeObjeto(int banda, int objeto);
    // A band of that type at the end of the bands of its kind; its index.
    int adicionaBanda(const QString& tipo);
    void removeBanda(int banda);
    void defineAtributoBanda(int banda, const QString& nome, const QString& valor);
    void defineAtributoRaiz(const QString& nome, const QString& valor);
    void defineMargens(const std::array<double, 4>& m);
    void aplicaFolha(const FolhaEtiquetas& folha);

    bool podeDesfazer() const { return !desfazer_.isEmpty(); }
    void desfaz();

    // ---- saving ----------------------------------------------------------------------
    // Writes the copy (the folder made when missing); the shipped template
    // is never written.
    bool grava(QString* erro = nullptr);
    // Drops the copy and opens the shipped template again.
    bool restauraOriginal(QString* erro = nullptr);

private:
    QString base_, pasta_, arquivo_;
    ModeloEditavel modelo_;
    QVector<ModeloEditavel> desfazer_;
    bool alterado_ = false;
    bool etiquetas_ = false;
};
