/*
 * Plans after-sale contacts and builds the filter used to search them. GeraPosVenda reads the
 * service orders and sales of a period, turns them into posvenda inserts, either as a repeating
 * series or at fixed day offsets, and runs them as one transaction. The remaining functions stand
 * alone: default offsets, the overdue test and the search condition with its readable description.
 */
#include "crm/PosVenda.h"

#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/Sql.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/db/Transacao.h"

namespace {

Conexao& Rede() { return FormProceda->ZelvarRede; }

QDate Hoje() { return DataHoje.isValid() ? DataHoje : AgoraDatas().date(); }

// Blank or non-numeric text gives 0, but a negative number comes through as it is, so callers test
// for greater than 0.
int Numero(const QString& texto) {
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    return ok ? n : 0;
}

// A date field counts as filled when its day is a number above 0.
bool DataPreenchida(const QString& texto) { return Numero(texto.left(2)) > 0; }

struct Documento {
    // data is text, left empty when the document has no date, because DataSql takes text.
    QString numero, cliente, vendedor, data;
};

struct ClientePosVenda {
    QString contato, telefones;
};

// A customer that is not found gets no contact name and a single space as telephones, the same
// value two empty numbers would give. The contact is planned all the same.
ClientePosVenda LeCliente(const QString& fantasia) {
    Consulta q(&Rede());
    AbreSql(q, Rede(), QStringLiteral("select apelido,fonecomercial,foneresidencial from cliente where Fantasia=") +
                           Aspas(fantasia) + QStringLiteral(" limit 1"));
    if (!q.ativo() || q.vazio()) return {QString(), QStringLiteral(" ")};
    return {q.campo(0).comoTextoSql(), q.campo(1).comoTextoSql() + u' ' + q.campo(2).comoTextoSql()};
}

// Only builds the statement; GeraPosVenda runs it later. Vendedor is the document's seller, while
// VendedorPosVenda is the logged-in user who generates the contacts.
QString Linha(const Documento& d, const ClientePosVenda& c, const QDate& contato) {
    return QStringLiteral("insert into posvenda (Numero,Fantasia,Vendedor,DataPosVenda,DataVenda,Contato,Telefones,"
                          "VendedorPosVenda) VALUES (") +
           QStringList{Aspas(d.numero), Aspas(d.cliente), Aspas(d.vendedor), DataSql(DataParaTexto(contato)),
                       DataSql(d.data), Aspas(c.contato), Aspas(c.telefones), Aspas(UsuarioLogado)}
               .join(u',') +
           u')';
}

} // namespace

// The list has five entries in every case, blank ones when the settings row cannot be read, so the
// caller can fill its fields by index.
QStringList DiasPosVendaPadrao() {
    Consulta q(&Rede());
    AbreSql(q, Rede(), QStringLiteral("select PosVendaDias1,PosVendaDias2,PosVendaDias3,PosVendaDias4,PosVendaDias5,"
                                      "PosVendaDias6 from configventro limit 0,1"));
    QStringList r;
    for (int i = 0; i < 5; ++i) r << (q.ativo() && !q.vazio() ? q.campo(i).comoTextoSql() : QString());
    return r;
}

// A frequency above 0 takes precedence and the offsets are then ignored. Frequency 30 with the end
// date 100 days ahead plans contacts at 30, 60 and 90 days from today; offsets 7, 0 and 30 plan
// two, at 7 and 30 days. The result counts contacts, not documents, and -1 means that nothing was
// written.
int GeraPosVenda(const GeracaoPosVenda& g) {
    const int frequencia = Numero(g.frequencia);
    QList<int> dias;
    for (const QString& d : g.dias) dias << Numero(d);
    // value(0) gives 0 for an empty list, where an index would be out of range. Only the first
    // offset is tested, so filling just a later one is refused.
    if (frequencia <= 0 && dias.value(0) <= 0) {
        Mensagem(UsuarioLogado + QStringLiteral(", você precisa definir a Frequencia ou D1 !!!"), QStringLiteral("Atenção"));
        return -1;
    }
    QString w = QStringLiteral("where data>=") + DataSql(g.inicio) + QStringLiteral(" and data<=") + DataSql(g.fim);
    // Seller and customer must match exactly here, unlike the prefix search in CondicaoPosVenda. A
    // blank field adds no condition.
    if (!g.vendedor.trimmed().isEmpty()) w += QStringLiteral(" and Vendedor=") + Aspas(g.vendedor);
    if (!g.cliente.trimmed().isEmpty()) w += QStringLiteral(" and Cliente=") + Aspas(g.cliente);

    const QDate hoje = Hoje();
    // Ends the repeating series only. If the date is invalid the loop below never runs, so the
    // frequency mode plans nothing.
    const QDate limite = TextoParaData(g.dataFim);
    QStringList comandos;
    // Service orders first, then sales and customer orders.
    for (const QString& sql : {QStringLiteral("select numero,cliente,vendedor,data from os ") + w + QStringLiteral(" and tipo=0"),
                               QStringLiteral("select numero,cliente,vendedor,data from venda ") + w +
                                   QStringLiteral(" and (tipo=1 or tipo=6)")}) {
        Consulta q(&Rede());
        AbreSql(q, Rede(), sql);
        if (!q.ativo() || q.vazio()) continue;
        for (q.primeiro(); !q.eof(); q.proximo()) {
            const Documento d{q.campo(0).comoTextoSql(), q.campo(1).comoTextoSql(), q.campo(2).comoTextoSql(),
                              q.campo(3).isNull() ? QString() : DataParaTexto(q.campo(3).comoData())};
            const ClientePosVenda c = LeCliente(d.cliente);
            if (frequencia > 0) {
                // The series goes to the first document of each pass.
                for (QDate contato = hoje.addDays(frequencia); limite.isValid() && contato <= limite;
                     contato = contato.addDays(frequencia))
                    comandos << Linha(d, c, contato);
                // Leaves the row loop but not the loop over the two queries, so one service order
                // and one sale can each receive a series.
                break;
            }
            const Existencia ja = ExisteLinha(QStringLiteral("select recno from posvenda where Fantasia=") + Aspas(d.cliente) +
                                                  QStringLiteral(" and Numero=") + Aspas(d.numero),
                                              &Rede());
            // Returning here is still clean: the inserts are only collected so far and none has
            // run.
            if (ja == Existencia::Falha) return -1;
            // The document already has contacts for this customer, so generating the same period
            // again does not double them.
            if (ja == Existencia::Sim) continue;
            for (int dia : dias)
                if (dia > 0) comandos << Linha(d, c, hoje.addDays(dia));
        }
    }
    // Nothing to plan is 0, not a failure, and no transaction is opened for it.
    if (comandos.isEmpty()) return 0;
    VigiaFalhasSql vigia;
    Transacao t(Rede());
    bool ok = true;
    for (const QString& c : comandos)
        if (!(ok = ExecutaSql(c, &Rede(), false))) break;
    // A failed insert skips confirma(); either failure undoes all the contacts, so the generation
    // can simply be repeated.
    if (!ok || !t.confirma()) {
        t.desfaz();
        RegistraLog(QStringLiteral("Pós Venda Falha"), vigia.erro());
        Mensagem(UsuarioLogado + QStringLiteral(", o Pós Venda não foi gerado.\n") + vigia.erro(), QStringLiteral("Atenção"),
                 QStringLiteral("OK"), 0, 255);
        return -1;
    }
    return int(comandos.size());
}

// Overdue means strictly before today with no occurrence noted: a contact of the 10th is overdue
// from the 11th on. The validity test is needed because an invalid QDate compares as earlier than
// any valid one.
bool PosVendaAtrasada(const QDate& contato, const QString& ocorrencia, const QDate& hoje) {
    return contato.isValid() && contato < hoje && ocorrencia.trimmed().isEmpty();
}

// Gives the conditions joined by "and", without the word "where"; with no filter filled in the
// result is empty, and the caller must then leave the clause out. The description grows in step
// with the conditions, so it names exactly the filters applied.
QString CondicaoPosVenda(const FiltroPosVenda& f, QString* descricao) {
    QStringList condicoes;
    QString texto;
    auto parecido = [&](const QString& valor, const char* coluna, const char* rotulo) {
        if (valor.trimmed().isEmpty()) return;
        // The '%' is added before quoting, so it becomes part of the literal and the field matches
        // by its beginning: "Ana" also finds "Ana Maria".
        condicoes << QLatin1String(coluna) + QStringLiteral(" like ") + Aspas(valor + u'%');
        // Labels are decoded as UTF-8 because some carry accents; the column names are plain
        // ASCII.
        texto += u'(' + QString::fromUtf8(rotulo) + u'=' + valor + u')';
    };
    auto data = [&](const QString& valor, const char* condicao, const char* rotulo) {
        if (!DataPreenchida(valor)) return;
        // The operator is already part of both the condition and the label, so no '=' is added
        // here as it is in parecido.
        condicoes << QLatin1String(condicao) + DataSql(valor);
        texto += u'(' + QString::fromUtf8(rotulo) + valor + u')';
    };
    parecido(f.cliente, "Fantasia", "Nome");
    parecido(f.vendedor, "Vendedor", "Vendedor");
    parecido(f.vendedorPosVenda, "VendedorPosVenda", "Vendedor Pós Venda");
    parecido(f.situacao, "Situacao", "Situação");
    data(f.contatoDe, "DataPosVenda>=", "Data Contato>=");
    data(f.contatoAte, "DataPosVenda<=", "Data Contato<=");
    data(f.vendaDe, "DataVenda>=", "Data Venda>=");
    data(f.vendaAte, "DataVenda<=", "Data Venda<=");
    // The pointer is optional; a caller that needs only the condition passes null.
    if (descricao) *descricao = texto;
    return condicoes.join(QStringLiteral(" and "));
}
