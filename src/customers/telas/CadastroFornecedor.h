#pragma once
// TCadastroFornecedor, the supplier register: the list of suppliers over the
// pages of the current supplier, its contacts and its evaluations; the
// opening by name from other screens (EditarFornecedor), the guards of
// insert and edit, the save with its rules and rename cascade, the deletion
// guards, the search, filter and order, the analytic listing and the
// configured templates, the mailing labels and the e-mail list file.  The
// rules live in customers/Fornecedores.h and customers/SaidasCadastro.h.

#include "platform/db/Consulta.h"

#include <QHash>
#include <QWidget>
#include <memory>

class QFrame;
class QLabel;
class QStatusBar;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QTabWidget;
class GradeDados;
class TImageGen;
class TImpGenerico03;

class TCadastroFornecedor : public QWidget {
    Q_OBJECT
public:
    explicit TCadastroFornecedor(QWidget* pai = nullptr);
    ~TCadastroFornecedor() override;

    // Opens the register: without a name every supplier (modal with mode
    // "M"); with the name of a supplier only that one, else a new supplier of
    // that name and company; both captioned "Inclusão de Fornecedor" and
    // closed after the first save.
    void EditarFornecedor(const QString& empresa = QString(), const QString& fantasia = QString(),
                          const QString& modo = QString(), QWidget* controle = nullptr);

    // Toolbar (acting on TabelaAtiva).
    void IncluirClick();
    void EditarClick();
    void GravarClick();
    void CancelarClick();
    void ExcluirClick();
    void SaidaClick();
    // Search, filter and order.
    void PesquisarClick();
    void SigaPesquisarClick();
    void FiltroClick();
    void SigaFiltroClick();
    void CancelaFiltroClick();
    void LimpaFiltroClick();
    void TituloClick(const QString& campo);
    // Print panel, labels, e-mail list.
    void ImprimirClick();
    void SigaImprimirClick();
    void EtiquetaClick();
    void SigaEtiquetaClick();
    void EmailClick();
    void SigaEmailClick();
    void FechaPaineis();
    // The analytic listing laid out over the supplier list.
    std::unique_ptr<TImpGenerico03> MontaListagemAnalitica();
    void PaginaChange();

    Consulta Fornec;
    Consulta ContatoFornec;
    Consulta FornecAvaliacao;

    Consulta* TabelaAtiva = nullptr;
    QString FantasiaAnterior;
    QHash<QString, QString> InicioEdicao;
    QString CampoOrdem = QStringLiteral("Fantasia");
    QString FiltroSql, FiltroDescricao;

    GradeDados* DbgFornecedor = nullptr;
    GradeDados* DbgContatoFornec = nullptr;
    GradeDados* DbgAvaliacao = nullptr;
    QTabWidget* Pagina = nullptr;
    QHash<QString, QWidget*> Abas;    // by caption
    QHash<QString, QWidget*> Campos;  // the record's boxes by column name (lower case)
    QHash<QString, TImageGen*> Botoes;
    QLineEdit* EstadoOculto = nullptr;
    QStatusBar* BarraStatus = nullptr;  // the status text, then the keyboard's state
    QLabel* Status = nullptr;
    QFrame* PnPesquisar = nullptr;
    QLineEdit* EdCliente = nullptr;
    QFrame* PnFiltro = nullptr;
    QHash<QString, QLineEdit*> Filtros;  // by caption
    QFrame* PnImprimir = nullptr;
    QListWidget* LbImprimir = nullptr;
    QFrame* PnEtiqueta = nullptr;
    QProgressBar* Gauge = nullptr;
    QFrame* PnEmail = nullptr;
    QLineEdit* NomeLista = nullptr;

protected:
    void closeEvent(QCloseEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void montaTela();
    QWidget* montaPaginas();
    void montaPaineis();
    void ligaEventos();
    void aplicaDireitos();
    void abreLista(const QString& sql);
    void mostraTitulo();
    // The contact being typed, saved; false (told) when it was not.
    [[nodiscard]] bool gravaContato();
    void Scroll();
    void NovoFornecedor(Consulta& c);
    void AntesEditar();
    void AntesGravar();
    void recusa(const QString& mensagem, const QString& aba, const QString& controle, const QString& coluna,
                const QString& tipo, GradeDados* grade);
    void mostraStatus(const QString& texto);
    QString texto(const char* campo) const;
    qint64 recnoAtual() const;
    bool teclaTela(int tecla, Qt::KeyboardModifiers m);

    bool editandoPorBotao_ = false;
    bool inclusao_ = false;  // opened by name: closes after the first save
};

// Registers the supplier register with the form registry (the menus open it
// as TCadastroFornecedor / EditarFornecedor).
void RegistraTelasFornecedores();
