/*
 * Supports the delivery and assembly screens: it builds the delivery search, checks typed dates
 * and occurrence kinds, saves deliveries and occurrences, and fills the local table behind the
 * assembly note. Records form a chain: an assembly item in `etmontagem` points to its delivery in
 * `etentrega`, and a maintenance record points to its assembly item. Saving a delivery that has an
 * assembly date creates the missing items, and the deletion checks refuse to remove a record that
 * others still point to. The save functions answer with the recno, or with an empty string when
 * nothing was written.
 */
#include "movement/EntregaMovimento.h"

#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/sys/CoresPadrao.h"

#include <QDateTime>

namespace {

Conexao& Rede() { return FormProceda->ZelvarRede; }

// The user's name is put directly before the text, which is why the messages passed in begin with
// a comma.
void Recusa(const QString& texto, QWidget* foco) {
    Mensagem(UsuarioLogado + texto, QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, CorVermelha, 0, 0, foco);
}

// Only the first character is examined, so a date mask left blank, such as "  /  /    ", counts as
// not filled.
bool Preenchida(const QString& data) { return !data.isEmpty() && data.at(0) != u' '; }

// A column the query does not have counts as empty, so a mandatory check refuses rather than
// passes when the column is missing.
bool CampoVazio(const Consulta& q, QStringView nome) {
    const Campo c = q.campoSeExiste(nome);
    return !c.valido() || c.isNull() || c.comoTexto().trimmed().isEmpty();
}

QString Tx(const Consulta& q, QStringView nome) {
    const Campo c = q.campoSeExiste(nome);
    return c.valido() ? c.comoTexto() : QString();
}

}  // namespace

// Each filled filter adds a condition, and a join only if it needs another table; conditions are
// combined with "and". With no filter there is no "where" and every delivery is listed. The
// description grows alongside, but the numero filter adds nothing to it.
QString SqlEntregas(const FiltroEntrega& f, QString* descricao) {
    QStringList condicoes, juncoes;
    QString texto;
    // The client and the assembler filters both ask for the `venda` join. Adding it twice would
    // name the same table twice in one statement, which SQL rejects.
    const auto junta = [&juncoes](const QString& j) {
        if (!juncoes.contains(j)) juncoes << j;
    };
    const QString juncaoVenda =
        QStringLiteral(" inner join venda on venda.numero=etentrega.numero and  venda.empresa=etentrega.empresa ");
    const QString numero = f.numero.trimmed().toUpper();
    if (!numero.isEmpty()) condicoes << QStringLiteral("etentrega.numero=") + Aspas(numero);
    const QString empresa = f.empresa.trimmed().toUpper();
    if (!empresa.isEmpty()) {
        condicoes << QStringLiteral("etentrega.empresa=") + Aspas(empresa);
        texto += QStringLiteral("(empresa=") + empresa + u')';
    }
    const QString cliente = f.cliente.trimmed().toUpper();
    if (!cliente.isEmpty()) {
        // A match on the beginning of the name: "sil" becomes 'SIL%'.
        condicoes << QStringLiteral(" venda.cliente like ") + Aspas(cliente + u'%');
        junta(juncaoVenda);
        texto += QStringLiteral("(cliente=") + cliente + u')';
    }
    const QString motorista = f.motorista.trimmed().toUpper();
    if (!motorista.isEmpty()) {
        condicoes << QStringLiteral(" motorista.apelido like ") + Aspas(motorista + u'%');
        junta(QStringLiteral(" inner join vendedor motorista on motorista.id_vendedor=etentrega.id_motorista "));
        texto += QStringLiteral("(motorista=") + motorista + u')';
    }
    // `valor` is a reference into the caller's filter, so these entries must not outlive the call.
    struct Data {
        const QString& valor;
        const char* condicao;
        const char* rotulo;
    };
    const Data datas[] = {{f.prazoInicio, " etentrega.prazoentrega>=", "(prazo>="},
                          {f.prazoFim, " etentrega.prazoentrega<=", "(prazo<="},
                          {f.entregaInicio, " etentrega.dataentrega>=", "(entrega>="},
                          {f.entregaFim, " etentrega.dataentrega<=", "(entrega<="},
                          {f.montagemInicio, " etentrega.datamontagem>=", "(montagem>="},
                          {f.montagemFim, " etentrega.datamontagem<=", "(montagem<="}};
    // Each bound works alone, so a range may be open at either end, and both ends are included.
    for (const Data& d : datas) {
        if (!Preenchida(d.valor)) continue;
        condicoes << QString::fromLatin1(d.condicao) + DataSql(d.valor);
        texto += QString::fromLatin1(d.rotulo) + d.valor + u')';
    }
    if (f.comObservacao) {
        // Rows with a null observation drop out as well, since in SQL a comparison with null is
        // not true.
        condicoes << QStringLiteral(" etentrega.observacao<>") + Aspas(QString());
        texto += QStringLiteral("(Observação preenchida)");
    }
    const QString montador = f.montador.trimmed().toUpper();
    if (!montador.isEmpty()) {
        condicoes << QStringLiteral(" montador.apelido like ") + Aspas(montador + u'%');
        junta(juncaoVenda);
        // The order matters: the next join refers to etmontagem, so this one must precede it.
        // `vendedor` is joined under the alias montador here and motorista above, which lets both
        // filters be used together.
        junta(QStringLiteral(" inner join etmontagem on etmontagem.id_entrega=etentrega.recno "));
        junta(QStringLiteral(" inner join vendedor montador on etmontagem.id_montador=montador.id_vendedor "));
        texto += QStringLiteral("(montador=") + montador + u')';
    }
    if (descricao) *descricao = texto;
    return QStringLiteral("select etentrega.* from etentrega ") + juncoes.join(QString()) + u' ' +
           (condicoes.isEmpty() ? QString() : QStringLiteral(" where ") + condicoes.join(QStringLiteral(" and "))) + u' ' +
           QStringLiteral(" order by etentrega.datahoraentrega desc,etentrega.prazoentrega");
}

QString TituloListagemEntrega(const QString& descricaoFiltro) { return QStringLiteral("Listagem de entrega ") + descricaoFiltro; }

QStringList TiposOcorrencia() {
    return {QStringLiteral("Entrega"), QStringLiteral("Montagem"), QStringLiteral("Fábrica"), QStringLiteral("Mal uso")};
}

// Accepts any part of a listed name, in either case: "mont" passes because of "Montagem". Blank
// text is refused first, since an empty string is contained in every text. The line break between
// names stops a match from running across two of them.
bool TipoOcorrenciaAceito(const QString& texto) {
    if (texto.trimmed().isEmpty()) return false;
    return Maiusculo(TiposOcorrencia().join(u'\n')).contains(Maiusculo(texto));
}

// An empty result has two meanings, told apart by `valido`: true when the date was left blank,
// false when it was wrong and the user was told. Blank is judged by the first two characters,
// where the day goes.
QString ConfereDataEntrega(const QString& texto, bool comHora, bool* valido) {
    if (valido) *valido = true;
    if (texto.left(2).trimmed().isEmpty()) return QString();
    const QString t = texto.trimmed();
    bool ok = false;
    if (comHora) {
        const QDateTime dh = QDateTime::fromString(t, QStringLiteral("dd/MM/yyyy HH:mm"));
        ok = dh.isValid();
        // A date without a time is accepted too. The length limit keeps this fallback from passing
        // a good date followed by a bad time such as 25:00.
        if (!ok) ok = QDate::fromString(t.left(10), QStringLiteral("dd/MM/yyyy")).isValid() && t.size() <= 10;
    } else {
        ok = QDate::fromString(t.left(10), QStringLiteral("dd/MM/yyyy")).isValid();
    }
    if (!ok) {
        if (valido) *valido = false;
        Mensagem(comHora ? QStringLiteral("Data Hora Invalida !!!") : QStringLiteral("Data Invalida !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("OK"));
        return QString();
    }
    return t;
}

// Takes the column values as text when editing starts, for GravaEntrega or GravaOcorrencia to
// receive later as `inicio`. Keys are lower-cased, and calculated fields are left out because they
// are not stored columns.
QHash<QString, QString> InicioEdicaoEntrega(const Consulta& q) {
    QHash<QString, QString> r;
    for (int i = 0; i < q.quantidadeCampos(); ++i) {
        const Campo c = q.campo(i);
        if (!c.calculado()) r.insert(c.nome().toLower(), c.comoTexto());
    }
    return r;
}

// The deadline is checked before anything is written, and that refusal leaves the edit open. After
// the write attempt the edit is closed whether it succeeded or not, so a caller that gets an empty
// string must look at the state of `q`.
QString GravaEntrega(Consulta& q, const QString& idUsuario, const QHash<QString, QString>* inicio, QWidget* foco) {
    if (CampoVazio(q, u"PrazoEntrega")) {
        Recusa(QStringLiteral(", obrigatório colocar o prazo de entrega !!!"), foco);
        return QString();
    }
    QString recno;
    if (q.estado() == EstadoConsulta::Insercao) {
        recno = InsereRegistro(q, QStringLiteral("etentrega"));
        // A recno of "0" stands for a failed insert; it is turned into the empty string so both
        // branches report failure alike.
        if (recno == u"0") recno.clear();
    } else {
        recno = Tx(q, u"recno");
        if (!GravaAlteracoes(q, QStringLiteral("etentrega"), recno, inicio)) recno.clear();
    }
    // Read before the cancel below, which discards the edited values, and in an insertion the
    // whole new row.
    const QString empresa = Tx(q, u"Empresa"), numero = Tx(q, u"Numero");
    const bool montagem = !CampoVazio(q, u"DataMontagem");
    // The row has already been written by its own statement, so the dataset's edit is dropped
    // rather than posted a second time.
    if (q.estado() != EstadoConsulta::Navegacao) q.cancela();
    if (recno.isEmpty()) return QString();
    // The number of items created is not examined: the delivery counts as saved even if none was.
    if (montagem) CriaItensMontagem(recno, empresa, numero, idUsuario);
    return recno;
}

// Takes the document's lines whose stock record has EstoqueExtra3 equal to "montar". A line is
// inserted only on a definite "no" from the lookup, so one whose check gave any other answer is
// skipped. Calling it again for the same document therefore adds just the items still lacking.
int CriaItensMontagem(const QString& recnoEntrega, const QString& empresa, const QString& numero,
                      const QString& idUsuario) {
    Consulta linhas(&Rede());
    if (!AbreSql(linhas, Rede(),
                 QStringLiteral("select vendadet.codigo,vendadet.descricao,vendadet.recno,vendadet.qtde from vendadet "
                                "inner join estoque on estoque.codigo=vendadet.codigo where vendadet.empresa=") +
                     Aspas(empresa) + QStringLiteral(" and ") + QStringLiteral("vendadet.numero=") + Aspas(numero) +
                     QStringLiteral(" and ") + QStringLiteral("estoque.EstoqueExtra3=") + Aspas(QStringLiteral("montar"))) ||
        !linhas.ativo())
        return 0;
    int criados = 0;
    for (linhas.primeiro(); !linhas.eof(); linhas.proximo()) {
        const QString linha = linhas.campo(u"recno").comoTexto();
        // Checked before each insert: a line met twice by the join gets one item.
        if (ExisteLinha(QStringLiteral("select recno from etmontagem where id_vendadet=") + Aspas(linha)) != Existencia::Nao)
            continue;
        // A failed insert does not end the loop; it is simply not counted, so the result may be
        // lower than the number of lines that needed an item.
        if (ExecutaSql(QStringLiteral("insert into etmontagem (id_vendadet,id_usuario,id_entrega)  VALUES (") + Aspas(linha) +
                           u',' + Aspas(idUsuario) + u',' + Aspas(recnoEntrega) + u')',
                       nullptr, false))
            ++criados;
    }
    return criados;
}

// Follows the same write path as GravaEntrega, for two tables. Each refusal comes before the write
// and leaves the edit open; after the attempt the edit is closed either way.
QString GravaOcorrencia(Consulta& q, const QString& tabela, bool haMontagem, const QHash<QString, QString>* inicio,
                        QWidget* foco) {
    // The name is passed on as the table to write to, so any other name is turned away, without a
    // message.
    if (tabela != u"etmanutencao" && tabela != u"etfabrica") return QString();
    if (!haMontagem) {
        Recusa(QStringLiteral(", defina primeiro a montagem !!!"), foco);
        return QString();
    }
    if (CampoVazio(q, u"Prazosolucao")) {
        Recusa(QStringLiteral(", obrigatório colocar o prazo de solução !!!"), foco);
        return QString();
    }
    // Only `etmanutencao` requires a kind; a factory record is saved without this check.
    if (tabela == u"etmanutencao" && CampoVazio(q, u"tipo")) {
        Recusa(QStringLiteral(", obrigatório colocar o tipo de ocorrência !!!"), foco);
        return QString();
    }
    QString recno;
    if (q.estado() == EstadoConsulta::Insercao) {
        recno = InsereRegistro(q, tabela);
        if (recno == u"0") recno.clear();
    } else {
        recno = Tx(q, u"recno");
        if (!GravaAlteracoes(q, tabela, recno, inicio)) recno.clear();
    }
    if (q.estado() != EstadoConsulta::Navegacao) q.cancela();
    return recno;
}

// An empty string means the deletion may go on; otherwise the result is the text to show, starting
// with a comma to follow the user's name. Any answer but a definite "no" refuses, so a lookup that
// could not tell also blocks the deletion.
QString RecusaExcluirEntrega(const QString& recno) {
    if (ExisteLinha(QStringLiteral("select recno from etmontagem where id_entrega=") + Aspas(recno)) == Existencia::Nao)
        return QString();
    return QStringLiteral(", não é possível excluir a entrega ") + QStringLiteral("pois existe montagem associada, será ") +
           QStringLiteral("necessário excluir isso primeiro !!!");
}

// The same rule one step down the chain: an assembly item is held by its maintenance records.
QString RecusaExcluirMontagem(const QString& recno) {
    if (ExisteLinha(QStringLiteral("select recno from etmanutencao where id_montagem=") + Aspas(recno)) == Existencia::Nao)
        return QString();
    return QStringLiteral(", não é possível excluir o ítem ") +
           QStringLiteral("de montagem pois existe assintência técnica associado, será ") +
           QStringLiteral("necessário excluir isso primeiro !!!");
}

// Fills `detalhe` with the document's assembly lines and `nota` with the heading. False means the
// user is not to get a note; a client that is not found does not cause that and just leaves the
// client fields blank.
bool PreparaNotaMontagem(const QString& empresa, const QString& numero, const QString& nomeCliente,
                         const QString& dataMontagem, const QString& montador, NotaMontagem& nota) {
    // Cleared first, so that a refused call does not leave the previous note's data behind.
    nota = NotaMontagem{};
    if (dataMontagem.trimmed().isEmpty()) {
        Recusa(QStringLiteral(", necessário definir a data da montagem !!!"), nullptr);
        return false;
    }
    // Emptied before the inserts, or lines from an earlier note would be mixed in. The date check
    // comes first, so a missing date leaves the table untouched.
    if (!ExecutaSqlTmpLocal(QStringLiteral("delete from detalhe"))) return false;  // shown by the executor;
    Consulta linhas(&Rede());
    if (!AbreSql(linhas, Rede(),
                 QStringLiteral(" select codigo,qtde,detalhada,total,vldesconto,precovenda from vendadet inner join etmontagem "
                                "on etmontagem.id_vendadet=vendadet.recno where vendadet.numero=") +
                     Aspas(numero) + QStringLiteral(" and ") + QStringLiteral("vendadet.empresa=") + Aspas(empresa)) ||
        !linhas.ativo() || linhas.vazio()) {
        Recusa(QStringLiteral(", não existem itens lançados para a montagem !!!"), nullptr);
        return false;
    }
    for (linhas.primeiro(); !linhas.eof(); linhas.proximo()) {
        // Numbers go into the statement unquoted, so they must be formatted as SQL literals.
        const auto n = [&](QStringView c) { return FloatSql(linhas.campo(c).comoReal()); };
        if (ExecutaSqlTmpLocal(QStringLiteral("insert into detalhe (codigo,qtde,precovenda,vldesconto,total,detalhada)  values (") +
                               Aspas(linhas.campo(u"codigo").comoTextoSql()) + u',' + n(u"qtde") + u',' + n(u"precovenda") +
                               u',' + n(u"vldesconto") + u',' + n(u"total") + u',' +
                               Aspas(linhas.campo(u"detalhada").comoTextoSql()) + u')'))
            ++nota.linhas;
    }
    // Values are read by position in this column list, counted from 1: fantasia is 2, bairro 6,
    // endereco 8, numero 10 and referencia 11. Adding or moving a column shifts the indexes below.
    if (!BuscaValorAux(QStringLiteral("cliente"), &Rede(), QStringLiteral("fantasia"), nomeCliente,
                       QStringLiteral("recno,fantasia,FoneResidencial,fonecomercial,celular,bairro,cep,endereco,logradouro,"
                                      "numero,referencia"))
             .isEmpty() &&
        !nomeCliente.isEmpty()) {
        nota.nome = ValoresBuscaAux[2];
        QString fones = ValoresBuscaAux[3];
        // Empty numbers are skipped and the comma goes in only after a first one: with no home
        // number, "A" and "B" give "A,B" and not ",A,B".
        for (const QString& f : {ValoresBuscaAux[4], ValoresBuscaAux[5]})
            if (!f.isEmpty()) fones += (fones.isEmpty() ? QString() : QStringLiteral(",")) + f;
        nota.telefones = fones;
        nota.bairro = ValoresBuscaAux[6];
        nota.cep = ValoresBuscaAux[7];
        nota.endereco = ValoresBuscaAux[8] + u' ' + ValoresBuscaAux[10];
        nota.referencia = ValoresBuscaAux[11];
    }
    nota.empresa = empresa;
    // Drops the first three characters and keeps up to ten of the rest: "0010000123456" becomes
    // "0000123456". A number of three characters or fewer comes out empty.
    nota.numero = numero.mid(3, 10);
    nota.montador = montador;
    nota.dataMontagem = dataMontagem;
    return true;
}
