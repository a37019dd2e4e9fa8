/*
 * Gathers what a print panel needs and prints nothing itself. The layout list is put together from
 * lists passed in by the caller, and the configured default is tested against such a list by its
 * exact text. The contact, the form titles and the contract data are read through the one shared
 * connection, with names put into the SQL through Aspas. A query that fails is treated like one
 * without rows: the result is then empty or a fallback is taken, and no error reaches the caller.
 */
#include "movement/PainelImpressao.h"

#include "core/Conversoes.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "movement/CamposConsulta.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>

using campos::T;

namespace {

Conexao& rede() { return FormProceda->ZelvarRede; }

// Gives one column of the first row; a failed query, an empty result and a blank column all come
// back as an empty string.
QString Primeiro(const QString& sql, const char16_t* coluna) {
    Consulta q(&rede());
    if (!AbreSql(q, rede(), sql) || !q.ativo() || q.vazio()) return QString();
    return T(q, coluna);
}

bool LadoFornecedor(const QString& tipoTexto) {
    for (const char16_t* t : {u"Compra", u"Pedido para Fornecedor", u"Frete / Remessa", u"Entrada Interna",
                              u"Transferência Entrada", u"Devolução para Fornecedor"})
        if (tipoTexto == QString::fromUtf16(t)) return true;
    return false;
}

}  // namespace

QStringList ModelosImpressaoTipo(const QString& tipoCatalogo, const QString& tipoTexto, const QStringList& escolhidos,
                                 const QStringList& catalogo, const QStringList& formularios, const QString& modulo) {
    QStringList modelos;
    const QString marca = u'[' + tipoCatalogo + u']';
    // The catalogue stands in only when the chosen list is wholly empty. A chosen list that has
    // entries, but none of this kind, adds no layout.
    for (const QString& entrada : escolhidos.isEmpty() ? catalogo : escolhidos) {
        if (!entrada.contains(marca)) continue;
        const int fecha = entrada.indexOf(u']');
        // The offset of 2 skips the bracket and the blank after it: in "[Venda] Pedido" the
        // bracket is at 6, so the text from 8, "Pedido", is kept.
        modelos << entrada.mid(fecha + 2, 200);
    }
    modelos << formularios;
    const bool contratos = modulo.toUpper() == u"ZELVARCASTELLANY" &&
                           QStringList{QStringLiteral("Venda"), QStringLiteral("Adesão"), QStringLiteral("Nova Versão"),
                                       QStringLiteral("Transferência Entrada"), QStringLiteral("Transferência Saída"),
                                       QStringLiteral("Desenvolvimento")}
                               .contains(tipoTexto);
    if (contratos)
        modelos << QStringLiteral("Compromisso de depósito") << QStringLiteral("ZOQ contrato") << QStringLiteral("ZOQ instalação")
                << QStringLiteral("ZOQ desenvolvimento") << QStringLiteral("ZOQ responsabilidade fiscal")
                << QStringLiteral("Nota Simples fr3") << QStringLiteral("teste email imagem");
    // The list keeps its layouts sorted, as a user finds them by name.
    QCollator ordem(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // Brazilian collation places accented titles among their plain neighbours, and the stable sort
    // leaves equal titles in the order they were added.
    std::stable_sort(modelos.begin(), modelos.end(), [&](const QString& a, const QString& b) { return ordem.compare(a, b) < 0; });
    return modelos;
}

QStringList FormulariosImpressaoMovimento() {
    QStringList titulos;
    Consulta q(&rede());
    if (!AbreSql(q, rede(), QStringLiteral("select * from impressaotipo where modulo='venda' and ativo='S'")) || !q.ativo())
        return titulos;
    for (q.primeiro(); !q.eof(); q.proximo()) titulos << T(q, u"tituloformulario");
    return titulos;
}

QString ContatoImpressao(const QString& tipoTexto, const QString& cliente) {
    const QString nome = Aspas(cliente);
    if (LadoFornecedor(tipoTexto)) return Primeiro(QStringLiteral("select contato from fornec where fantasia=") + nome, u"contato");
    // The order of the tables is the order of preference. The first one holding the name ends the
    // search, even when its apelido is blank.
    for (const char* tabela : {"cliente", "clipot", "revenda"}) {
        const QString sql = QStringLiteral("select apelido from %1 where fantasia=").arg(QLatin1String(tabela)) + nome;
        Consulta q(&rede());
        if (AbreSql(q, rede(), sql) && q.ativo() && !q.vazio()) return T(q, u"apelido");
    }
    return QString();
}

ImpressaoDireta ImpressaoPadrao(const QString& padrao, const QStringList& oferecidos, const QString& tipoTexto) {
    ImpressaoDireta r;
    // Just one of the two fields gets filled, so an empty modelo tells the caller to show the
    // message.
    if (padrao.isEmpty()) {
        r.recusa = QStringLiteral(" não foi definido na configuração o tipo de impressão padrão escolha o tipo de impressão !!!");
    } else if (!oferecidos.contains(padrao)) {
        r.recusa = QStringLiteral(" o tipo de impressão configurado [") + padrao +
                   QStringLiteral("] não foi encontrado na relação de tipo de impressões disponiveis para o tipo de "
                                  "movimentação de estoque [") +
                   tipoTexto + QStringLiteral("] escola o tipo de impressão !!!");
    } else {
        r.modelo = padrao;
    }
    return r;
}

DadosContrato DadosContrato3(const QString& cliente, const QString& empresa) {
    DadosContrato d;
    // Only the digits of the number count, so a mask left without digits still gives "CPF".
    const QString cgc = Primeiro(QStringLiteral("select cpf,cgc from cliente where fantasia=") + Aspas(cliente), u"cgc");
    d.rotuloDocumento = SoNumeros(cgc).isEmpty() ? QStringLiteral("CPF") : QStringLiteral("CGC");
    d.consultas << QStringLiteral("select modelocontrato3, logocontrato3, contrato1tipocabecalho from configtavimax limit 0,1")
                << QStringLiteral("select * from cliente where fantasia=") + Aspas(cliente);
    const QString logo = QStringLiteral("select logomarca,empresanomecompleto from empresa where descricao=") + Aspas(empresa);
    // This run only decides which logo query to hand over; the caller receives SQL text, not rows.
    Consulta q(&rede());
    const bool temLogo = AbreSql(q, rede(), logo) && q.ativo() && !q.vazio() && !q.campo(u"logomarca").comoTexto().isEmpty();
    d.consultas << (temLogo ? logo : QStringLiteral("select logomarca,empresa from configgeral"));
    return d;
}
