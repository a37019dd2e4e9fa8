#pragma once
// The workstation number: a lower-case letter and a digit ("b3") that names
// this machine's own tables and stamps the rows it writes in shared tables.
// Two workstations must never hold the same number, so every number taken is
// registered in the shared table `maquinarede` against the fingerprint of the
// machine that holds it (AssinaturaMaquina), under a unique key on the number.
//
// TFrmEscolherMaquina ("Escolher Máquina") is the form on which the number is
// chosen; InstalaEscolhaMaquina makes the start-up check open it when the
// machine has no number yet.

#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QPlainTextEdit;
class QTableView;
class Consulta;
class ModeloConsulta;
class TImageGen;

// Declares `maquinarede` when missing and gives it the unique key on the
// machine number (MaquinaUnica).  An existing table whose rows already repeat
// a number keeps working: the check before every write still refuses a
// number held by another machine.
void GaranteMaquinaRede();

// The shared tables whose rows without a machine number receive the chosen
// one, in order (49 names).
const QStringList& TabelasCarimboMaquina();

enum class ResultadoEscolhaMaquina { SemLetra, SemNumero, EmUso, Registrado, Confirmado, Falha };
// Registers the number letra+digito for the fingerprint: a number held by
// another fingerprint is refused and nothing is written; the same fingerprint
// only refreshes its row.  Then NumeroMaquina is set, `maq` and the
// per-machine configuration row take the number and the shared tables are
// stamped, each step shown in the busy banner.
ResultadoEscolhaMaquina RegistraNumeroMaquina(const QString& letra, const QString& digito, const QString& assinatura);

// Points the start-up check's chooser at TFrmEscolherMaquina.
void InstalaEscolhaMaquina();

class TFrmEscolherMaquina : public QDialog {
    Q_OBJECT
public:
    explicit TFrmEscolherMaquina(QWidget* pai = nullptr);
    ~TFrmEscolherMaquina() override;

    // Shows the form modally; the outcome is read from NumeroMaquina.
    void Executar(const QString& numeroAtual);
    // The form ready to show (caption, table, grid), without exec().
    void Prepara(const QString& numeroAtual);

    QComboBox* CbLetra = nullptr;
    QComboBox* CbNumero = nullptr;
    QTableView* DbgGeral = nullptr;
    QPlainTextEdit* MemoSerie = nullptr;
    TImageGen *BtSiga = nullptr, *BtSair = nullptr, *BtExcluir = nullptr;

public slots:
    void BtSigaClick();
    void BtExcluirClick();

protected:
    void keyPressEvent(QKeyEvent* evento) override;

private:
    void AtualizaSerie();
    Consulta* maquinarede_;
    ModeloConsulta* modelo_ = nullptr;
};
