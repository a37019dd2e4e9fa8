/*
 * Turns the table texts of TextoOdonto into declarations and adds what those texts leave out:
 * first rows, repair statements and steps that need code. Monta builds the list once, on the first
 * call of DeclaracoesOdonto, and RegistraEsquemaOdonto hands it on entry by entry. The functions
 * stored in `depois` run only when called later with a table name. They append rows through the
 * shared connection, with the picture that BytesSimboloDental finds at that moment.
 */
#include "schema/EsquemaOdonto.h"

#include "core/Figuras.h"
#include "core/RegistroLog.h"
#include "core/Variaveis.h"
#include "platform/db/Consulta.h"
#include "schema/Declaracao.h"
#include "schema/Esquemas.h"
#include "schema/ExecutoresEsquema.h"
#include "schema/MotorTabelas.h"
#include "schema/TextoOdonto.h"

#include <QBuffer>
#include <QImage>
#include <QVariant>
#include <cstring>

namespace {

// The appointment book has one table per weekday, all of one layout; only
// the patient index is named after the day.
const struct {
    // Becomes both the table name and the `chave` of the day's declaration in Monta.
    const char* tabela;
    // Replaces "SegPac", the name that the index keeps in `segunda`.
    const char* indicePaciente;
} DiasDaSemana[] = {
    {"terca", "TerPac"}, {"quarta", "QuaPac"}, {"quinta", "QuiPac"}, {"sexta", "SexPac"},
    {"sabado", "SabPac"}, {"domingo", "DomPac"},
};

// Monta declares these in "tmp" and the other tables in "rede".
const char* const Temporarias[] = {"agendatmp", "diasemana", "agendasemana", "radiotmp"};

// The parameter binds only to an array of exactly four names, so a fifth entry in Temporarias does
// not compile until the size here changes too. The comparison is case-sensitive.
bool DaLista(const char* nome, const char* const (&lista)[4]) {
    for (const char* t : lista)
        if (std::strcmp(t, nome) == 0) return true;
    return false;
}

struct ComSimbolo {
    QString descricao;
    QVariant valor;  // the procedure's value; invalid for the findings
};

// Appends the first rows of a list drawn with the dental symbol, through a
// dataset on the table so that the picture goes in as a blob.
bool AnexaComSimbolo(const QString& tabela, const QList<ComSimbolo>& linhas) {
    Conexao& rede = ConexaoZelvarRede();
    // A table that already has rows is left alone and counts as success, so the call can be
    // repeated without doubling the list.
    if (!TabelaSemLinhas(rede, tabela)) return true;
    // The first row decides for the whole list whether `valor` is written, so either all rows
    // carry a value or none does.
    const bool comValor = !linhas.isEmpty() && linhas.first().valor.isValid();
    Consulta q(&rede);
    // The limit of 0 fetches no rows; the dataset is opened only for its columns. For `procede`
    // the text becomes "select descricao,simbolo,valor from procede limit 0".
    q.setSql(QStringLiteral("select descricao,simbolo%1 from %2 limit 0").arg(comValor ? QStringLiteral(",valor") : QString(), tabela));
    q.setTabela(tabela);
    if (!q.abre()) {
        RegistraLog(QStringLiteral("Sql sem repl Rede"), q.sql() + QLatin1Char('\n') + q.erro().mensagem);
        return false;
    }
    const QByteArray simbolo = BytesSimboloDental();
    for (const auto& l : linhas) {
        q.anexa();
        q.campo(u"descricao").defineTexto(l.descricao);
        q.campo(u"simbolo").defineBytes(simbolo);
        if (comValor) q.campo(u"valor").defineValor(l.valor);
        // The first row that cannot be stored is logged and ends the append; the rows after it are
        // not tried.
        if (!q.grava()) {
            RegistraLog(QStringLiteral("Sql sem repl Rede"), tabela + QLatin1Char('\n') + q.erro().mensagem);
            q.cancela();
            return false;
        }
    }
    return true;
}

// The invalid QVariant makes AnexaComSimbolo leave `valor` out of its select.
QList<ComSimbolo> Achados(std::initializer_list<const char*> descricoes) {
    QList<ComSimbolo> l;
    for (const char* d : descricoes) l.append({QString::fromUtf8(d), QVariant()});
    return l;
}

void Achados(std::vector<DeclaracaoTabela>& v, const char* chave, std::initializer_list<const char*> descricoes) {
    const QList<ComSimbolo> linhas = Achados(descricoes);
    // The lambda holds its own copy of the rows, because the initializer list is gone by the time
    // the step runs.
    DeclaracaoDaLista(v, chave).depois = [linhas](const QString& t) { return AnexaComSimbolo(t, linhas); };
}

std::vector<DeclaracaoTabela> Monta() {
    std::vector<DeclaracaoTabela> v;
    for (const auto& t : TextoOdonto::Tabelas) {
        const bool tmp = DaLista(t.nome, Temporarias);
        v.push_back(DeclaracaoDoTexto(TextoOdonto::Tabelas, TextoOdonto::Indices, t.nome, tmp ? "tmp" : "rede"));
        // Only `segunda` goes on to the inner loop, where its text serves as the pattern for the
        // other six days. For `terca`, a fresh declaration gets that table name and key, and its
        // index SegPac becomes TerPac; its other indexes keep their names.
        if (std::strcmp(t.nome, "segunda") != 0) continue;
        for (const auto& dia : DiasDaSemana) {
            auto d = DeclaracaoDoTexto(TextoOdonto::Tabelas, TextoOdonto::Indices, t.nome, "rede");
            d.tabela = QLatin1String(dia.tabela);
            d.chave = d.tabela;
            for (auto& i : d.indices)
                if (i.nome == u"SegPac") i.nome = QLatin1String(dia.indicePaciente);
            v.push_back(std::move(d));
        }
    }

    // A clinic without professionals gets one, so that the agenda opens.
    auto& dentista = DeclaracaoDaLista(v, "dentista");
    dentista.sementes << QStringLiteral("insert into {t} (nome) VALUES ('PROFISSIONAL')");
    // The first row above names no id. A row with recno 7 and an id of null or 0 gets id 7, while
    // an id already set stays. `dentista` refers into `v`, so no entry may be added to the list
    // while it is in use.
    dentista.reparos << QStringLiteral("update {t} set id_dentista=recno where id_dentista is null or id_dentista=0");

    DeclaracaoDaLista(v, "radiogdt").reparos << QStringLiteral("update {t} set sequencia='' where sequencia is null");
    DeclaracaoDaLista(v, "espdente").sementes = SementesDe("descricao", {"Cirurgião Dentista"});
    DeclaracaoDaLista(v, "convenious").sementes << QStringLiteral("insert into {t} (PlanoSaude,indice) VALUES ('PARTICULAR',1)");
    DeclaracaoDaLista(v, "motivo").sementes = SementesDe(
        "descricao", {"ARCO LINGUAL", "BANDA", "CASO ESTUDADO", "COLOCAR ARCOS", "CONSERTO", "CONSULTA", "CONTENÇÃO",
                      "CONVERSAR", "DOCUMENTAÇÃO", "MANUTENÇÃO", "MONTAGEM", "PLACA", "RETORNO", "RETIRAR APARELHO",
                      "RETRAÇÃO", "SEPARADOR", "TRATAMENTO", "TROCA DE ARCO", "TROCA DE ELASTIQUE", "TROCA DE RETRAÇÃO"});

    // Procedures without a plan are charged as private patients.
    auto& procede = DeclaracaoDaLista(v, "procede");
    procede.depois = [](const QString& t) {
        // The integers make valid variants, so these rows are stored with their `valor`. They name
        // no plan, which is why the updates come after them.
        bool ok = AnexaComSimbolo(t, {{QStringLiteral("IMPLANTE STANDARD"), 900},
                                      {QStringLiteral("IMPLANTE OSSEOTITE"), 1900},
                                      {QStringLiteral("COROA CERAMICA"), 990}});
        // ExecutaEm stands before `&& ok`, so both columns are updated even when an earlier step
        // failed, and the failure still reaches the result.
        for (const char* c : {"PlanoSaude", "IndiceRelacionado"})
            ok = ExecutaEm(
                     ConexaoZelvarRede(),
                     QStringLiteral("update %1 set %2='PARTICULAR' where %2 is null or %2=''").arg(t, QLatin1String(c)),
                     QStringLiteral("Sql sem repl Rede")) &&
                 ok;
        return ok;
    };

    Achados(v, "outros", {"Outros"});
    Achados(v, "periapic",
            {"Aumento  do espaço periamentário", "Condensação óssea", "Rarefação óssea periapica circunscrita",
             "Rarefação óssea periapica circunscrita com contorno radiopaco (imagem cistica)",
             "Rarefação óssea periapical difusa"});
    Achados(v, "periodonto",
            {"Cálculo dentário", "Perda óssea generalizada (Leve)", "Perda óssea generalizada (Moderada)",
             "Perda óssea generalizada (Severa)", "Perda óssea Localizada (Circunferencial)",
             "Perda óssea Localizada (Horizontal)", "Perda óssea Localizada (Com extensão apical)",
             "Perda óssea Localizada (Semi-Circunferencial)", "Perda óssea Localizada (Vertical)",
             "Perda óssea Localizada (Crateriforme)", "Perda óssea Localizada (Comprometimento da furca)",
             "Perda óssea Localizada (Vestibular/lingual)"});
    Achados(v, "anomalia",
            {"Anodontia", "Dens in dente", "Dente não irrompido", "Dente parcialmente irrompido", "Dente supranumerário",
             "Dilaceração (Coronária)", "Dilaceração (Radicular)", "Geminação/Fusão", "Giroversão",
             "Hipoplasia de esmalte", "Infra-oclusão", "Macrodontia", "Microdontia", "Pérola de esmalte",
             "Raiz fusionada", "Raiz supranumerária", "Retenção dentária", "Supra-Oclusão", "Taurodontia",
             "Transposição"});
    return v;
}

} // namespace

QByteArray BytesSimboloDental() {
    // Both the variables object and its picture may be missing; either case falls back to the
    // program's own 16 by 16 figure.
    const QImage figura = Variaveis && !Variaveis->SimboloDental.isNull()
                              ? Variaveis->SimboloDental
                              : FiguraDoPrograma(QStringLiteral("simbolodental.bmp"), QSize(16, 16));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The buffer writes straight into `bytes`, which then holds a complete BMP file, header
    // included, and not bare pixels.
    figura.save(&buffer, "BMP");
    return bytes;
}

const std::vector<DeclaracaoTabela>& DeclaracoesOdonto() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers.
    static const std::vector<DeclaracaoTabela> v = Monta();
    return v;
}

void RegistraEsquemaOdonto() {
    for (const auto& d : DeclaracoesOdonto()) RegistraDeclaracao(d);
}
