#pragma once
// TVidracaria, " Corte de Vidro": the pieces of glass or marble to cut for a
// movement, on the workstation's scratch sheet `vidro`, with their charged
// areas and prices, the cutting table's printout and the transfer into the
// movement.  A thin window over movement/Vidracaria.h.
#include "movement/Vidracaria.h"

#include <QDialog>

#include <memory>

class Consulta;
class GradeDados;
class QLabel;
class QLineEdit;
class QPushButton;

class TVidracaria : public QDialog {
    Q_OBJECT
public:
    explicit TVidracaria(QWidget* pai = nullptr);
    ~TVidracaria() override;
    // Nickname, mode, and the movement's kind code, workstation, number and
    // company; shows the sheet modally.
    void Executar(const QString& usuario, const QString& modo, const QString& tipo, const QString& maquina,
                  const QString& numero, const QString& empresa);
    // The same without showing it.
    void Prepara(const MovimentoVidro& movimento);
    void IncluirClick();
    void ExcluirClick();
    void LimparClick();
    void ImprimirClick();
    void CortarClick();
    // Saves the row being edited; false after a refusal.
    bool GravaLinha();
    Consulta& Vidro() { return *vidro_; }

    GradeDados* DbgVidro = nullptr;
    QLineEdit *VidroDataEntrega = nullptr, *EdCentro = nullptr;
    QPushButton *BtIncluir = nullptr, *BtExcluir = nullptr, *BtLimpar = nullptr, *BtImprimir = nullptr,
                *BtCortar = nullptr, *BtOrcar = nullptr, *BtSair = nullptr;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void showEvent(QShowEvent* evento) override;

private:
    void reabre();
    // The sheet open with its columns, opened now when it was not; false,
    // said to the person, when it cannot be read.
    bool listaAberta();
    void produto(const QString& codigo);
    void recalcula(const QString& editado);
    RegraCorte regra() const;
    MovimentoVidro movimento_;
    std::unique_ptr<Consulta> vidro_;
    QString ultimoCodigo_, ultimaDescricao_;
    bool calculando_ = false;
};

void RegistraTelaVidracaria();
