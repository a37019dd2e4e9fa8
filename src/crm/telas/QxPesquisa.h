#pragma once
// TFrmQxPesquisa, " Pesquisa de satisfação ": the surveys, the movements of
// the selected survey and their questions, the answer of each question, and
// the panel that generates a survey.  Rules in crm/Pesquisas.h.  The
// deliveries screen opens it modally through the form registry.

#include "platform/db/Consulta.h"

#include <QDialog>

class GradeDados;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TFrmQxPesquisa : public QDialog {
    Q_OBJECT
public:
    explicit TFrmQxPesquisa(QWidget* pai = nullptr);
    ~TFrmQxPesquisa() override;

    // The three lists, on the most recent survey.
    void Mostra();
    void BtGerarPesquisaClick();
    void BtPesquisaConcluirClick();
    void ScrollGrupo();
    void ScrollPesquisa();
    void ScrolPergunta();

    Consulta Grupo, Pesquisa, Perguntas;
    GradeDados *DbgPesquisaGrupo = nullptr, *DbgPesquisa = nullptr, *DbgPerguntas = nullptr;
    QPlainTextEdit *DbPergunta = nullptr, *DbObservacao = nullptr;
    QLineEdit* EdResposta = nullptr;
    QLabel *LbResposta = nullptr, *LbCliente = nullptr, *LbDocumento = nullptr;
    QPushButton *BtPesquisaConcluir = nullptr, *BtIncluir = nullptr, *BtLocalizar = nullptr, *BtSair = nullptr,
                *BtGraficos = nullptr;
    QGroupBox *PainelResposta = nullptr, *PainelObservacao = nullptr;
    // Generation panel "Inclusão de Pesquisa".
    QGroupBox* PainelInclusao = nullptr;
    QComboBox* CbModelo = nullptr;
    QLineEdit *EdInicio = nullptr, *EdFim = nullptr;
    QPushButton* BtGerarPesquisa = nullptr;

protected:
    void keyPressEvent(QKeyEvent* evento) override;

private:
    void abreModelos();
    bool rolando_ = false;
};

void RegistraTelasPesquisa();
