#pragma once
// What the layout editors of the printed forms share (the cheque's and the
// booklet's): sample texts over a picture of the paper that the user drags
// to their places and narrows (the booklet's also widens) by their right
// edge; the toolbar with its coordinates box, the focus and "updated at"
// line; and, when the editor closes with a changed layout, the question
// whether to save it.  The editor window derives from its Qt class first and
// from this second, and hands its events here.

#include <QHash>
#include <QPoint>
#include <QString>

class QDateTime;
class QEvent;
class QFont;
class QFrame;
class QHBoxLayout;
class QKeyEvent;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

class EditorLayout {
public:
    QPushButton *Gravar = nullptr, *Imprimir = nullptr, *Sair = nullptr, *Help = nullptr;
    QLabel *LbAtualizado = nullptr, *Status = nullptr, *PosicaoObjeto = nullptr;
    // The width box of the editors that show it (nullptr otherwise).
    QLabel* Tamanho = nullptr;
    QLabel* item(const QString& nome) const { return itens_.value(nome); }
    bool alterado() const { return alterado_; }
    virtual void GravarClick() = 0;

protected:
    // `janela`: the editor's own window, which watches the items' events.
    // `alarga`: an item dragged by its right edge widens as well as narrows.
    // `rotuloSempre`: "Atualizado em " shows even before a first save.
    EditorLayout(QWidget* janela, bool alarga, bool rotuloSempre);
    virtual ~EditorLayout() = default;
    EditorLayout(const EditorLayout&) = delete;
    EditorLayout& operator=(const EditorLayout&) = delete;

    static QPushButton* Botao(QWidget* pai, const char* nome, const QString& texto, const QString& dica);
    // The toolbar: Gravar, the editor's own button (if any), Imprimir, Sair
    // and Help, then the coordinates box; the editor adds its own after.
    QHBoxLayout* criaBarra(QPushButton* proprio = nullptr);
    // A boxed caption of the toolbar ("Coordenadas", "Tamanho (pxs)").
    QLabel* criaCaixa(QHBoxLayout* barra, const QString& titulo, const QString& inicial, const char* nome);
    // The line under the toolbar: the last save at the left, the focus at the right.
    void criaLinhaStatus(QVBoxLayout* raiz);
    // The paper: pale yellow, boxed, watched for the mouse.
    QFrame* criaFolha(const char* nome);
    // A sample text on the paper, grey, sized to its text, watched.
    QLabel* criaItem(QWidget* folha, const QString& nome, const QString& texto, const QString& dica, const QFont& fonte);

    // The items' mouse events: true when the event was an item's and is
    // taken.  Any mouse movement or key is activity for the idle film.
    bool filtraItem(QObject* alvo, QEvent* evento);
    // Esc closes (through `fecha`), F1 opens the help at `topico`; true when taken.
    template <class Fecha> bool teclaEditor(QKeyEvent* e, const QString& topico, Fecha fecha) {
        const int tecla = teclaComum(e, topico);
        if (tecla == 1) fecha();
        return tecla != 0;
    }
    void mostraAtualizado(const QDateTime& quando);
    // On closing: a changed layout is saved when the user says so; asked once.
    void perguntaGravar();
    static void ReiniciaFilme();

    QHash<QString, QLabel*> itens_;
    bool alterado_ = false;
    bool fechado_ = false;

private:
    int teclaComum(QKeyEvent* e, const QString& topico);
    QWidget* janela_;
    bool alarga_, rotuloSempre_;
    // The drag under way: the label, where it was grabbed, and whether it is
    // a resize by the right edge.
    QLabel* arrasto_ = nullptr;
    QPoint pega_;
    bool borda_ = false;
};
