#pragma once
// TEstoqueEntrega, "Entrega de mercadorias": the deliveries of a sale, the
// items to be assembled under each delivery and the technical-assistance and
// factory occurrences under each item, with the filter and print panels.
// A thin window over movement/EntregaMovimento.h.
#include "movement/EntregaMovimento.h"

#include <QHash>
#include <QWidget>

#include <memory>

class Consulta;
class GradeDados;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

class TEstoqueEntrega : public QWidget {
    Q_OBJECT
public:
    explicit TEstoqueEntrega(QWidget* pai = nullptr);
    ~TEstoqueEntrega() override;

    enum class Tabela { Entrega, Montagem, Manutencao, Fabrica };

    // Keeps the movement, puts it into the filter and shows the screen modally.
    void Ativar(const QString& empresa, const QString& numero);
    // The same without showing it: the filter run on the movement.
    void Prepara(const QString& empresa, const QString& numero);

    void SigaFiltroClick();
    void LimparFiltroClick();
    void CancelaFiltroClick();
    void BtIncluirClick();
    void BtGravarClick();
    void BtCancelarClick();
    void BtExcluirClick();
    void BtImprimirClick();
    void SigaImprimirClick();
    void BtPesquisaSatisfacaoClick();
    void ListagemEntrega();
    void ImprimirNotaMontagem();
    void defineAtual(Tabela t);
    Tabela atual() const { return atual_; }
    const QString& descricaoFiltro() const { return descricaoFiltro_; }

    Consulta& EtEntrega() { return *entrega_; }
    Consulta& EtMontagem() { return *montagem_; }
    Consulta& EtManutencao() { return *manutencao_; }
    Consulta& EtFabrica() { return *fabrica_; }

    GradeDados *DbgEntrega = nullptr, *DbgMontagem = nullptr, *DbgManutencao = nullptr, *DbgFabrica = nullptr;
    QPlainTextEdit *MemoEntrega = nullptr, *MemoMontagem = nullptr, *MemoManutencao = nullptr, *MemoFabrica = nullptr;
    QPushButton *BtFiltro = nullptr, *BtExcluir = nullptr, *BtCancelar = nullptr, *BtIncluir = nullptr,
                *BtGravar = nullptr, *BtPesquisaSatisfacao = nullptr, *BtImprimir = nullptr, *BtSaida = nullptr;
    QFrame *PnFiltro = nullptr, *PnImprimir = nullptr;
    QLineEdit *EdNumero = nullptr, *EdEmpresa = nullptr, *EdCliente = nullptr, *EdPrazoInicio = nullptr,
              *EdPrazoFim = nullptr, *EdMotorista = nullptr, *EdEntregaInicio = nullptr, *EdEntregaFim = nullptr,
              *EdMontador = nullptr, *EdMontagemInicio = nullptr, *EdMontagemFim = nullptr;
    QCheckBox* CkObservacao = nullptr;
    QListWidget* LbImprimir = nullptr;
    QPushButton *BtSigaImprimir = nullptr, *BtEscImprimir = nullptr;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void showEvent(QShowEvent* evento) override;

private:
    void montaGrades();
    void abreDependentes();
    void abreOcorrencias();
    void carregaMemos();
    void gravaMemo(QPlainTextEdit* memo);
    void pesquisaF3(GradeDados* grade);
    void entraGrade(Tabela t);
    Consulta& consultaDe(Tabela t);
    GradeDados* gradeDe(Tabela t);
    QString empresa_, numero_;
    Tabela atual_ = Tabela::Entrega;
    bool gravacaoAgendada_ = false;  // a left grid's row is saved after the focus change
    QString descricaoFiltro_;
    std::unique_ptr<Consulta> entrega_, montagem_, manutencao_, fabrica_, apoio_;
    QHash<QString, QString> inicio_;  // the current row's texts when its edit began
};

void RegistraTelasEntrega();
