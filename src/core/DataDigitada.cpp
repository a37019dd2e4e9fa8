#include "core/DataDigitada.h"

#include "core/Datas.h"
#include "core/Mensagem.h"
#include "platform/db/Consulta.h"

namespace {

// A text the readers give up on comes back as 01/01/0001, a valid QDate.
bool anoLido(const QDate& d) { return d.isValid() && d.year() >= 1000; }

bool emBranco(const QString& texto) {
    const QString t = texto.trimmed();
    return DataEmBranco(texto) || t == u"/  /" || t == u"//";
}

void recusa(const Campo& campo, const QString& aviso) {
    // Cleared before the message: a window that ends the action must not
    // leave the old date in place.
    campo.defineNulo();
    Mensagem(aviso, QStringLiteral("Atenção"), QStringLiteral("OK"));
}

}  // namespace

bool LeDataPosicional(const QString& texto, QDate& data) {
    data = TextoParaData(texto);
    return anoLido(data);
}

bool LeDataExata(const QString& texto, QDate& data) {
    data = TextoParaData(texto);
    const QStringList partes = texto.trimmed().split(u'/');
    return anoLido(data) && partes.size() == 3 && partes[0].trimmed().toInt() == data.day() &&
           partes[1].trimmed().toInt() == data.month();
}

bool DefineDataDigitada(const Campo& campo, const QString& texto, const QString& aviso, LeitorData le) {
    if (emBranco(texto)) {
        campo.defineNulo();
        return true;
    }
    QDate d;
    if (!le(texto, d)) {
        recusa(campo, aviso);
        return false;
    }
    campo.defineData(d);  // a reader's "no date" (true, invalid) clears it
    return true;
}

bool DefineDataHoraDigitada(const Campo& campo, const QString& texto, const QString& aviso) {
    if (emBranco(texto)) {
        campo.defineNulo();
        return true;
    }
    const QDateTime d = TextoParaDataHora(texto);
    if (!anoLido(d.date())) {
        recusa(campo, aviso);
        return false;
    }
    campo.defineDataHora(d);
    return true;
}
