#include "common/telas/ExpressaoEdit.h"

#include <QTableWidget>

TEditExp::TEditExp(QWidget* dono) : QLineEdit(dono) {}

QString TEditExp::SubstituirVariaveis(const QString& texto) const {
    QString r = texto;
    if (!VarGrid || VarGrid->columnCount() <= 2 || VarGrid->rowCount() <= 1) return r;
    for (int linha = 1; linha < VarGrid->rowCount(); ++linha) {
        const QTableWidgetItem* nome = VarGrid->item(linha, 1);
        if (!nome || nome->text().isEmpty()) break;
        const QTableWidgetItem* celula = VarGrid->item(linha, 2);
        const QString valor = celula ? celula->text() : QString();
        const QString padrao = u'[' + nome->text().toUpper() + u']';
        // A value that holds its own name would never end; one pass per
        // occurrence present before the replacement is enough.
        int limite = int(r.count(padrao));
        qsizetype p;
        while (limite-- > 0 && (p = r.indexOf(padrao)) >= 0) r.replace(p, padrao.size(), valor);
    }
    return r;
}

void TEditExp::Calcular() {
    trabalho_ = text().toUpper();
    if (UseVar && VarGrid) trabalho_ = SubstituirVariaveis(trabalho_);
    int codigo = 0;
    valor_ = AvaliaExpressao(trabalho_, &codigo);
    codigo_ = codigo;
    if (codigo_ != 0) valor_ = 0;
}

QString TEditExp::Resultado() {
    Calcular();
    return FormataValorMascara(valor_, Mask);
}
