#pragma once
// What the product data module's files share among themselves.
#include "core/Conversoes.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Numeros.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/db/Consulta.h"
#include "platform/sys/CoresPadrao.h"

#include <QDateTime>
#include <QString>

namespace estdb {

inline const QString TituloAtencao = QStringLiteral("Atenção");
inline const QString Responda = QStringLiteral("Responda-me");
inline const QString Ok = QStringLiteral("OK");
inline const QString ErroTipo = QStringLiteral("ERRO");

inline Conexao& Rede() { return FormProceda->ZelvarRede; }

inline QString Texto(const Consulta& c, const char16_t* campo) { return c.campo(QStringView(campo)).comoTexto(); }
inline QString Aparado(const Consulta& c, const char16_t* campo) { return Texto(c, campo).trimmed(); }
inline double Numero(const Consulta& c, const char16_t* campo) { return c.campo(QStringView(campo)).comoReal(); }
inline bool Vazio(const Consulta& c, const char16_t* campo) { return Aparado(c, campo).isEmpty(); }

// The configured number of decimals of money (2 when unset).
inline int Decimais() {
    const qint64 d = FormProceda ? TextoParaInteiro(FormProceda->Decimais) : 2;
    return d > 0 ? int(d) : 2;
}
// The rounding of prices and margins: half up with the configured decimals as mode.
inline double Arredonda(double valor) { return ArredondaModo(Decimais(), valor, Decimais()); }

// A typed number in the Brazilian form ("1.234,56", "9,99", "50").
inline double NumeroDigitado(const QString& texto) { return TextoParaFloat(texto.trimmed()); }
// Stores a typed number (blank: null).
inline void DefineNumeroDigitado(const Campo& campo, const QString& texto) {
    if (texto.trimmed().isEmpty()) campo.defineNulo();
    else campo.defineReal(NumeroDigitado(texto));
}

// A question with the nickname first; true for "SIM".
inline bool PerguntaSim(const QString& texto, const QString& titulo = Responda) {
    return Mensagem(UsuarioLogado + texto, titulo, QStringLiteral("?"), 0, CorAmarela) == QLatin1String("SIM");
}
// A message with the nickname first.
inline void Aviso(const QString& texto, const QString& tipo = Ok) {
    Mensagem(UsuarioLogado + texto, TituloAtencao, tipo, 0, CorVermelha);
}

// The server's date and time (the machine's when the server does not answer).
inline QDateTime AgoraServidor() {
    const QString t = DataHoraServidor(&Rede(), QStringLiteral("datahora"));
    QDateTime d = QDateTime::fromString(t, QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    if (!d.isValid()) d = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    return d.isValid() ? d : QDateTime::currentDateTime();
}
inline QString DataHoraLiteral(const QDateTime& d) {
    return Aspas(d.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
}

// The calculated tax amounts and the rate column each is taken from.
inline constexpr const char16_t* TaxasEstoque[][2] = {
    {u"RsImpIcms", u"icms"},           {u"RsImpIss", u"iss"},
    {u"RsImpPis", u"pis"},             {u"RsImpCofins", u"cofins"},
    {u"RsImpIpi", u"ipi"},             {u"RsImpIrpj", u"irpj"},
    {u"RsImpCssl", u"cssl"},           {u"RsImpSuframa", u"suframa"},
    {u"RsImpuea", u"uea"},             {u"RsImpFmpes", u"fmpes"},
    {u"RsImpCreditoEstimulo", u"creditoestimulo"}, {u"RsImpFti", u"imp_fti"},
    {u"RsImpExtra1", u"imp_ext01"},    {u"RsImpExtra2", u"imp_ext02"},
    {u"RsImpExtra3", u"imp_ext03"},    {u"RsImpExtra4", u"imp_ext04"},
    {u"RsImpReducaoBase", u"reducaobase"}, {u"RsImpMva", u"mva"},
    {u"RsImpReducaoIcmsSubst", u"reducaoicmssubstituicao"},
};

}  // namespace estdb
