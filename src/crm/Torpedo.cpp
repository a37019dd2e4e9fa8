/*
 * Composes and queues text messages: text and trimmed signature are joined by ":" and measured in
 * that form against the machine's limit. EnfileiraSms makes its checks in turn, tells the reason
 * for a refusal and hands the joined text to EnfileiraTorpedo. The number has to go through
 * CelularSms beforehand, as it is not checked again when queued.
 */
#include "crm/Torpedo.h"

#include "common/Comunicacao.h"
#include "core/Conversoes.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "schema/CarregaConfigLocal.h"

int MaximoCaracteresSms() {
    const int n = TextoParaInteiro(ConfigLocal.SmsQtCaracter);
    return n == 0 ? 160 : n;
}

// Measures the signature through TextoSms, so the count agrees with what is queued: 160, " Loja "
// and a text of 100 leave 160 - 5 - 100 = 55. Below 0 the message is too long.
int RestanteSms(int maximo, const QString& assinatura, const QString& texto) {
    return maximo - int(TextoSms(QString(), assinatura).size()) - int(texto.size());
}

QString CelularSms(const QString& telefone) {
    const QString digitos = SoNumeros(telefone, 14);
    // Padding is trimmed before counting. Ten digits, or a number with the country code in front,
    // are refused.
    if (digitos.trimmed().size() == 11) return digitos.trimmed();
    Mensagem(UsuarioLogado + QStringLiteral(", celular ") + digitos +
                 QStringLiteral(" tem que ter 11 dígitos 2 do DDD e 9 do telefone !!!"),
             QStringLiteral("Atenção"), QStringLiteral("OK"));
    return QString();
}

QString TextoSms(const QString& texto, const QString& assinatura) { return texto + u':' + assinatura.trimmed(); }

bool EnfileiraSms(const DestinoSms& d, const QString& celular, const QString& texto) {
    if (AssinaturaTorpedo.trimmed().isEmpty()) {
        Mensagem(UsuarioLogado + QStringLiteral(", assinatura do torpedo não foi definida ") +
                     QStringLiteral("informe ao supervisor para enviar um torpedo !!!"),
                 QStringLiteral("Atenção !!!"), QStringLiteral("OK"));
        return false;
    }
    // Eleven characters is the shortest text accepted, blanks at the ends not counted.
    if (texto.trimmed().size() <= 10) {
        Mensagem(UsuarioLogado + QStringLiteral(", o texto não parece suficiente ") +
                     QStringLiteral("para enviar um torpedo !!!"),
                 QStringLiteral("Atenção !!!"), QStringLiteral("OK"));
        return false;
    }
    const int maximo = MaximoCaracteresSms();
    // Counts the text untrimmed, as it is queued; exactly 0 left still passes.
    if (RestanteSms(maximo, AssinaturaTorpedo, texto) < 0) {
        Mensagem(UsuarioLogado + QStringLiteral(", tamanho da mensagem + assinatura ") +
                     QStringLiteral("não pode superior ao máximo permitido que é [") + QString::number(maximo) +
                     QStringLiteral("] !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("OK"));
        return false;
    }
    if (!EnfileiraTorpedo(d.tabelaOrigem, d.campoOrigem, d.chaveOrigem, d.nomeDestino, d.tabelaDestino, d.chaveDestino,
                          d.campoDestino, d.origem, d.assunto, celular, TextoSms(texto, AssinaturaTorpedo), QString(),
                          QString(), QString(), QString()))
        return false;
    Mensagem(UsuarioLogado + QStringLiteral(", SMS incluído na lista de disparo !!!"), QStringLiteral("Atenção"),
             QStringLiteral("OK"), 0, 0x008000);
    return true;
}
