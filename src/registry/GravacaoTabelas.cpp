// The save pipeline, the after-save effects and the delete guards of the
// registration data module, driven by the rules kept on the catalogue's
// records (registry/catalogos/campos.txt): the small vocabulary of checks and
// fills, the rename cascades and the delete guards.  What the vocabulary
// cannot say is a named rule below, cited by name from the catalogue.

#include "registry/TabDb.h"

#include "common/Contadores.h"
#include "common/RotinasSql.h"
#include "core/Conversoes.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/Sql.h"
#include "core/Variaveis.h"
#include "platform/db/BloqueioNomeado.h"
#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"
#include "platform/db/CorridaId.h"
#include "platform/db/Transacao.h"
#include "platform/sys/Apresentador.h"
#include "registry/GravacaoTabelas.h"
#include "schema/MotorTabelas.h"

#include <QHash>

#include <cmath>
#include <memory>

namespace {

// Reads the literals as UTF-8. Besides the messages this matters for stored values compared below,
// such as "Matéria Prima", which would not match if the accents were misread.
QString S(const char* t) { return QString::fromUtf8(t); }

// A column the dataset does not have reads as empty text instead of failing, so the same rule can
// run over datasets with different columns. Where the difference matters, the callers ask
// `temCampo` first.
QString Valor(const Consulta& c, const QString& coluna) {
    const Campo f = c.campoSeExiste(coluna);
    return f.valido() ? f.comoTexto() : QString();
}

// The row's values of "a" or "a;b".
QStringList Valores(const Consulta& c, const QString& colunas) {
    // One value comes out for each name, in the same order and empty where the column is absent,
    // so the list can be paired by index with the columns of a target in Igualdades.
    QStringList v;
    for (const QString& col : colunas.split(u';')) v << Valor(c, col);
    return v;
}

// {coluna} in a message gives the value of that column of the row.
QString Preenche(QString texto, const Consulta& c) {
    qsizetype i = 0;
    while ((i = texto.indexOf(u'{', i)) >= 0) {
        const qsizetype f = texto.indexOf(u'}', i);
        if (f < 0) break;
        const QString nome = texto.mid(i + 1, f - i - 1);
        // These are left as they stand: {c} is the forbidden character, filled by verificaRegras,
        // {@coluna} belongs to the row a delete guard found, and an unknown name stays visible in
        // the message.
        if (nome.isEmpty() || nome == u"c" || nome.startsWith(u'@') || !c.temCampo(nome)) {
            i = f + 1;
            continue;
        }
        const QString v = Valor(c, nome);
        texto.replace(i, f - i + 1, v);
        // Goes on after the inserted value, so braces inside the data are not expanded in turn and
        // the loop is sure to end.
        i += v.size();
    }
    return texto;
}

// Any name other than the first three gives `DestinoUnidade`, so a misspelt one is not noticed.
QString Pai(const TTabela& t, const QString& nome) {
    if (nome == u"ChavePai") return t.ChavePai;
    if (nome == u"TipoPai") return t.TipoPai;
    if (nome == u"MarcaCargaDescarga") return t.MarcaCargaDescarga;
    return t.DestinoUnidade;
}

// The where clause of columns equal to values; empty when a name is not a
// plain identifier (the catalogue is data: its names are checked).
QString Igualdades(const QStringList& colunas, const QStringList& valores) {
    QStringList partes;
    for (int i = 0; i < colunas.size(); ++i) {
        // One bad name empties the whole clause. Dropping only that comparison would leave a
        // looser clause, which could match rows it was not meant to.
        if (!IdentificadorSqlValido(colunas[i])) return {};
        partes << colunas[i] + u'=' + Aspas(valores.value(i));
    }
    return partes.join(QStringLiteral(" and "));
}

// "t.c1;c2" → table and columns.
bool Alvo(const QString& alvo, QString& tabela, QStringList& colunas) {
    // "estoque.codigo;empresa" gives the table estoque and the columns codigo and empresa. A text
    // without a dot, or starting with one, is refused. Only the table's name is checked here; the
    // columns are left to Igualdades or to the caller.
    const qsizetype p = alvo.indexOf(u'.');
    if (p <= 0) return false;
    tabela = alvo.left(p);
    colunas = alvo.mid(p + 1).split(u';');
    return IdentificadorSqlValido(tabela);
}

}  // namespace

// ---- look-ups of the vocabulary ---------------------------------------------------------------

QString RecnoEncontrado(Conexao& rede, const QString& alvo, const QStringList& valores, const QString& condicao) {
    // Looks for one row whose columns equal the values and gives its recno. Empty covers several
    // cases alike: no such row, a target that is not well formed, and a read that did not answer
    // `Sim`. `condicao` is added as it stands, so it must be ready SQL.
    QString tabela;
    QStringList colunas;
    if (!Alvo(alvo, tabela, colunas)) return {};
    const QString onde = Igualdades(colunas, valores);
    if (onde.isEmpty()) return {};
    Consulta q(&rede);
    const QString sql = QStringLiteral("select recno from ") + tabela + QStringLiteral(" where ") + onde +
                        (condicao.isEmpty() ? QString() : QStringLiteral(" and ") + condicao) + QStringLiteral(" limit 1");
    if (AbreExistencia(q, rede, sql) != Existencia::Sim) return {};
    const QString r = q.campo(u"recno").comoTexto();
    // A row was found, so the answer may not be empty, which callers read as not found; "0" stands
    // in for a blank recno.
    return r.isEmpty() ? QStringLiteral("0") : r;
}

// Looks the name up in the temporary table of companies, on the `Tmp` connection of the main form
// and not on the shared one. An empty name, a main form that does not exist yet and a failed read
// all count as not visible.
bool EmpresaVisivelUsuario(const QString& empresa) {
    if (empresa.isEmpty() || !FormProceda) return false;
    Conexao* tmp = &FormProceda->Tmp;
    return ExisteLinha(QStringLiteral("select descricao from ") + TabelaTempEmpresaV +
                           QStringLiteral(" where descricao=") + Aspas(empresa) + QStringLiteral(" limit 1"),
                       tmp) == Existencia::Sim;
}

// ---- own ids of the transport documents' child rows ----------------------------------------------

QString ColunaIdProprio(const QString& tabela) {
    // The empty answer means the table has no id of its own, and ProximoIdProprio then reads
    // nothing.
    const QString t = tabela.toLower();
    if (t == u"notareferencia") return QStringLiteral("id_referencia");
    if (t == u"unidadetransportecarga") return QStringLiteral("id_undtransporte");
    if (t == u"veiculofiscal") return QStringLiteral("id_veiculo");
    return {};
}

// Gives the highest id plus one: with 9 and 10 stored the answer is 11. The cast makes the
// comparison numeric, since as text "9" would rank above "10". An empty table gives 1 through the
// coalesce. The number is not reserved by being read; the lock and the retry in GravaComIdProprio
// take care of that.
qint64 ProximoIdProprio(Conexao& rede, const QString& tabela) {
    const QString coluna = ColunaIdProprio(tabela);
    if (coluna.isEmpty()) return 1;
    Consulta q(&rede);
    // Inside a unit a plain read sees the table as the unit began; the
    // locking read sees what other workstations committed since.
    q.setSql(QStringLiteral("select coalesce(max(CAST(%1 AS UNSIGNED)),0)+1 as %1 from %2").arg(coluna, tabela.toLower()) +
             (rede.profundidadeTransacao() > 0 ? QStringLiteral(" lock in share mode") : QString()));
    if (!q.abre() || q.vazio()) return 1;
    const qint64 id = q.campo(0).comoTexto().toLongLong();
    // A value that does not read as a positive number also starts the count at 1.
    return id > 0 ? id : 1;
}

namespace {

// Whether the own id is stored already.  A locking read: the server may
// refuse the insert as a duplicate of a row whose commit it has already
// counted while a fresh plain read does not see that row yet, and inside a
// unit a plain read would not see it at all.
bool IdProprioGravado(Conexao& rede, const QString& tabela, const QString& coluna, const QString& valor) {
    // A failed read answers false, the same as an id that is not there, and GravaComIdProprio then
    // does not try a duplicate again.
    Consulta q(&rede);
    q.setSql(QStringLiteral("select 1 from %1 where %2=%3 limit 1 lock in share mode")
                 .arg(tabela.toLower(), coluna, CitaTextoSql(valor)));
    return q.abre() && !q.vazio();
}

}  // namespace

// Runs `tentativa`, which stores the row, and runs it again with a fresh id when another
// workstation took the same one. `tentativa` can therefore run more than once and must leave
// nothing behind when it fails. With no id column it runs exactly once, without lock or retry.
bool GravaComIdProprio(Conexao& rede, Consulta& linha, const QString& tabela, const QString& coluna,
                       const std::function<bool(ErroBanco& erro)>& tentativa) {
    if (coluna.isEmpty()) {
        ErroBanco erro;
        return tentativa(erro);
    }
    // The id is taken and stored under a lock of the table's own ids, as a
    // counter is taken in one statement: the next workstation reads the
    // highest id only once this row is stored (committed, when the save runs
    // inside a unit: the lock is kept until the unit ends).  A lock that
    // could not be had leaves the race to the unique index below.
    auto trava = std::make_shared<BloqueioNomeado>(
        rede, QStringLiteral("zelvar.%1.id.%2").arg(rede.banco(), tabela.toLower()), 60);
    if (trava->obtido()) {
        // Replaces the id the rule filled in earlier, because that one was read before the lock
        // was held and may be taken by now.
        if (linha.estado() == EstadoConsulta::Insercao) linha.define(coluna, ProximoIdProprio(rede, tabela));
        // The callback does nothing but hold a share of the lock, so the lock lives until the unit
        // ends, whether it commits or not. Without an open unit the lock goes when this method
        // returns.
        if (rede.profundidadeTransacao() > 0) rede.depoisDaTransacao([trava](bool) {});
    }
    return GravaDisputandoId(
        tentativa,
        [&](const ErroBanco& erro) {
            // Only an insert that lost a race for its id is worth another try; any other failure
            // goes back to the caller at once.
            if (linha.estado() != EstadoConsulta::Insercao || !PerdeuCorridaDeId(erro)) return false;
            // A deadlock has ended the unit this insert ran in: nothing
            // more runs in it, the unit's owner may run it again.
            if (rede.unidadeCedeuBloqueio()) return false;
            // A duplicate on another unique index is the user's to correct.
            return erro.classe != ClasseErroBanco::ChaveDuplicada
                || IdProprioGravado(rede, tabela, coluna, Valor(linha, coluna));
        },
        [&] { linha.define(coluna, ProximoIdProprio(rede, tabela)); });
}

// ---- named rules ---------------------------------------------------------------------------------

namespace {

using FuncaoRegra = void (*)(TTabela&, Consulta&, const QString& tabela);

// A refusal of a named rule: the message after the nickname (unless told
// otherwise), the column selected, the save ended.
void Recusa(TTabela& t, Consulta& c, const QString& coluna, const QString& texto, bool erro = false,
            bool comApelido = true) {
    // The column is selected before the message opens, so the person already sees the cell in
    // question behind it. The rules below go on after calling this as if their check had passed,
    // so they count on AbortaSilenciosamente not returning.
    if (t.selecionaColuna && !coluna.isEmpty()) t.selecionaColuna(c, coluna);
    Mensagem((comApelido ? UsuarioLogado : QString()) + texto, QStringLiteral("Atenção"),
             erro ? QStringLiteral("ERRO") : QStringLiteral("OK"), 0, 0, 0, 0, t.grade);
    AbortaSilenciosamente();
}

// Units: the related unit and its quantity.
void RegraUnidade(TTabela& t, Consulta& c, const QString&) {
    // The related unit and its quantity go together: both filled or both left out. The unit must
    // exist, must differ from the row's own and is stored in capitals like the description.
    c.define(u"descricao", Maiusculo(Valor(c, QStringLiteral("descricao"))));
    const QString relacionada = Valor(c, QStringLiteral("unidade"));
    const double relacao = TextoParaFloat(Valor(c, QStringLiteral("relacao")));
    if (!relacionada.isEmpty()) {
        if (relacionada.toUpper() == Valor(c, QStringLiteral("descricao")).toUpper())
            Recusa(t, c, QStringLiteral("unidade"), S(", a unidade relacionada nao pode ser a mesma da unidade padrão !!!"));
        if (RecnoEncontrado(*t.rede(), QStringLiteral("unidade.descricao"), {relacionada}, {}).isEmpty())
            Recusa(t, c, QStringLiteral("unidade"), S(", unidade relacionada não existe, Verifique !!!"));
        c.define(u"unidade", Maiusculo(relacionada));
        // One would make the two units the same, and zero or less has no meaning as a ratio. 12
        // passes, and so does a fraction such as 0.5.
        if (relacao == 1 || relacao == 0 || relacao < 0)
            Recusa(t, c, QStringLiteral("relacao"), S(", a quantidade relacionada não pode ser 0 nem 1 nem negativo !!!"));
    } else if (relacao != 0) {
        // No unit is named, so a quantity here would relate to nothing.
        Recusa(t, c, QStringLiteral("relacao"),
               S(", a quantidade relacionada não pode ter valor sem uma unidade relacionada !!!"));
    }
}

// Cities: the IBGE code is kept as the number it reads.
void RegraCidadeCodigo(TTabela&, Consulta& c, const QString&) {
    // A code typed as "0012" is stored as "12"; an empty code stays empty and does not become 0.
    const QString codigo = Valor(c, QStringLiteral("CidadeCodigo"));
    if (!codigo.isEmpty()) c.define(u"CidadeCodigo", QString::number(TextoParaInteiro(codigo)));
}

// Product kits: the product's codes, and the quantity as a whole number.
void RegraKit(TTabela& t, Consulta& c, const QString&) {
    const QString empresa = Valor(c, QStringLiteral("empresa"));
    const QString kit = Valor(c, QStringLiteral("kitcodigo"));
    const QString produto = Valor(c, QStringLiteral("codigoproduto"));
    // The company is tested only when its column is shown, so nobody is refused over a cell they
    // cannot reach. The list in memory is used here, with letter case ignored, and not the
    // temporary table of EmpresaVisivelUsuario.
    if (t.layout(c).coluna(u"empresa") && t.layout(c).coluna(u"empresa")->visivel) {
        if (empresa.isEmpty()) Recusa(t, c, QStringLiteral("empresa"), S(" empresa não pode ficar em branco, verifique !!!"));
        bool achou = false;
        if (Variaveis)
            for (const QString& e : Variaveis->EmpresaVisivel) achou = achou || e.compare(empresa, Qt::CaseInsensitive) == 0;
        if (!achou) Recusa(t, c, QStringLiteral("empresa"), S(" empresa não cadastrado, verifique !!!"));
    }
    if (kit.isEmpty()) Recusa(t, c, QStringLiteral("kitcodigo"), S(", código do Kit não pode ficar em branco."));
    const AjusteColuna* col = t.layout(c).coluna(u"codigoproduto");
    Conexao& rede = *t.rede();
    // The title of the column decides what the row holds. Under this title `codigoproduto` carries
    // a procedure's description and is looked up in `procede`; under any other it is a product
    // code of the company. Changing the title in the catalogue changes the rule.
    if (col && col->rotulo == S("Código do Procedimento [ F3 ]")) {
        if (RecnoEncontrado(rede, QStringLiteral("procede.descricao"), {produto}, {}).isEmpty())
            Recusa(t, c, QStringLiteral("codigoproduto"),
                   S(", não existe procedimento com essa descrição impossível aceitar."));
    } else {
        // The kit's code may not equal a factory code or an internal code of a product in the same
        // company, so within a company a code means either a kit or a product.
        if (!RecnoEncontrado(rede, QStringLiteral("estoque.codigofornecedor;empresa"), {kit, empresa}, {}).isEmpty())
            Recusa(t, c, QStringLiteral("kitcodigo"),
                   S(", já existe um produto com esse código de fabrica impossível aceitar."));
        if (!RecnoEncontrado(rede, QStringLiteral("estoque.codigo;empresa"), {kit, empresa}, {}).isEmpty())
            Recusa(t, c, QStringLiteral("kitcodigo"),
                   S(", já existe um produto com esse código interno impossível aceitar."));
        if (RecnoEncontrado(rede, QStringLiteral("estoque.codigo;empresa"), {produto, empresa}, {}).isEmpty())
            Recusa(t, c, QStringLiteral("codigoproduto"),
                   S(", não existe produto com esse código interno impossível aceitar."));
    }
    const double qtde = TextoParaFloat(Valor(c, QStringLiteral("kitdoubleqtde")));
    if (qtde == 0) Recusa(t, c, QStringLiteral("kitdoubleqtde"), S(", quantidade não pode ser zero !!!"));
    // Halves to even, as the quantity was always rounded.
    if (c.temCampo(u"kitqtde")) c.campo(u"kitqtde").defineInteiro(qint64(std::nearbyint(qtde)));
}

// Restaurant tables: the table number as three digits (or "BLC"), free
// while no order is open, unique per company.
void RegraMesas(TTabela& t, Consulta& c, const QString&) {
    // Without a sale number the table has no open order, so its situation goes back to "L"
    // whatever it was.
    if (Valor(c, QStringLiteral("NumeroVenda")).isEmpty() && Valor(c, QStringLiteral("Situacao")) != u"L")
        c.define(u"Situacao", QStringLiteral("L"));
    const qint64 numero = TextoParaInteiro(Valor(c, QStringLiteral("mesanumero")));
    if (numero == 0) Recusa(t, c, QStringLiteral("mesanumero"), S(", Número de Mesa tem que ser númerico Verifique !!!"));
    QString mesa = Valor(c, QStringLiteral("Mesa"));
    // When `Mesa` holds no number and is not "BLC", it is made from `mesanumero`: 7 gives "007".
    if (TextoParaInteiro(mesa) == 0 && mesa.toUpper() != u"BLC") {
        mesa = ZerosEsquerda(numero, 3);
        c.define(u"Mesa", mesa);
    }
    // The search uses the stored form, so "12" is looked up as "012" and "blc" as "BLC". Searching
    // for the text as typed would miss the table already registered.
    const QString chave = mesa.toUpper() == u"BLC" ? QStringLiteral("BLC") : ZerosEsquerda(TextoParaInteiro(mesa), 3);
    const QString empresa = Valor(c, QStringLiteral("Empresa"));
    const QString achado = RecnoEncontrado(*t.rede(), QStringLiteral("mesas.mesa;empresa"), {chave, empresa}, {});
    const QString recno = Valor(c, QStringLiteral("recno"));
    // Finding the row itself is no clash. A new row has no recno yet, so any match refuses it.
    if (!achado.isEmpty() && (recno.isEmpty() || achado != recno))
        Recusa(t, c, QStringLiteral("Mesa"), S(", Número [") + chave + S("] de Mesa já existe, Verifique !!!"));
    if (empresa.isEmpty()) Recusa(t, c, QStringLiteral("Empresa"), S(", Empresa não pode Ficar em Branco, Verifique !!!"));
    if (!EmpresaVisivelUsuario(empresa))
        Recusa(t, c, QStringLiteral("Empresa"), S(", Empresa [") + empresa + S("] não Cadastrada, Verifique !!!"));
    const QString garcom = Valor(c, QStringLiteral("GarcomPadrao"));
    if (!garcom.isEmpty() && RecnoEncontrado(*t.rede(), QStringLiteral("vendedor.nome"), {garcom}, {}).isEmpty())
        Recusa(t, c, QStringLiteral("GarcomPadrao"),
               S(", nome do Garçom [") + garcom + S("] não Cadastrado na Tabela de Vendedor !!!"));
    const QString cobrar = Valor(c, QStringLiteral("CobrarServicos"));
    if (cobrar.isEmpty() || !QStringLiteral(" SN").contains(cobrar))
        Recusa(t, c, QStringLiteral("CobrarServicos"), S(", Prencha com (S) ou (N) o campo de cobrar 10% !!!"));
    // Stores the same key the search for duplicates used, so later searches find this row.
    c.define(u"Mesa", chave);
}

// Fuel pumps: the selling price.
void RegraBombaPreco(TTabela& t, Consulta& c, const QString&) {
    if (!(TextoParaFloat(Valor(c, QStringLiteral("preco"))) > 0))
        Recusa(t, c, QStringLiteral("preco"), S(", preço de venda do combustível incorreto, verifique !!!"), true);
}

// Vaccines: "Adulto" or "Filhote", title-cased first.
void RegraPetVacinaTipo(TTabela& t, Consulta& c, const QString&) {
    // "adulto" becomes "Adulto" in the row before the test, which does tell capitals from small
    // letters.
    const QString tipo = PrimeiraMaiuscula(Valor(c, QStringLiteral("tipo")));
    c.define(u"tipo", tipo);
    if (tipo != u"Adulto" && tipo != u"Filhote")
        Recusa(t, c, QStringLiteral("tipo"), S(", o tipo da vacina só pode ser (Filhote ou Adulto) !!!"));
}

// Bank-file profile fields shown on the desktop go last.
void RegraPerfilBancoDesktop(TTabela&, Consulta& c, const QString&) {
    // The typed position is overwritten with 999, but only when `desktop` is exactly "S".
    if (Valor(c, QStringLiteral("desktop")) == u"S" && c.temCampo(u"pos")) c.define(u"pos", QStringLiteral("999"));
}

// Child rows of the transport and manifest documents carry their parent.
void RegraFilhoDocumento(TTabela& t, Consulta& c, const QString& tabela) {
    // The tables served by this rule do not share the same columns, so a column the row lacks is
    // passed over.
    auto poe = [&c](const char* coluna, const QString& v) {
        if (c.temCampo(S(coluna))) c.define(S(coluna), v);
    };
    // The own id, when the row has none yet; the save stores it again with a
    // fresh one should another workstation take it first.
    auto proximo = [&t, &c, &tabela](const char* coluna) {
        // An id that is already there is kept, so editing a row does not renumber it. Naming the
        // column in `IdProprioPreenchido` is what makes gravaLinha save an insert through the lock
        // and the retry of GravaComIdProprio.
        if (!Valor(c, S(coluna)).isEmpty()) return;
        c.define(S(coluna), ProximoIdProprio(*t.rede(), tabela));
        t.IdProprioPreenchido = S(coluna);
    };
    // `veiculofiscal` is the exception: it gets an id of its own and no parent's kind or key.
    if (tabela != u"veiculofiscal") poe("tipo", Pai(t, QStringLiteral("TipoPai")));
    if (tabela == u"lacres") {
        poe("id_undtransporte", t.ChavePai);
        poe("destinolacre", t.DestinoUnidade);
    } else if (tabela == u"unidadetransportecarga") {
        poe("id_referencia", t.ChavePai);
        poe("destino", t.DestinoUnidade);
        proximo("id_undtransporte");
    } else if (tabela == u"veiculofiscal") {
        proximo("id_veiculo");
    } else {
        // The remaining tables point to their parent by `id_tabela`. `notareferencia` passes here
        // too and gets its own id just below, so it carries both.
        poe("id_tabela", t.ChavePai);
    }
    if (tabela == u"notareferencia") proximo("id_referencia");
    if (tabela == u"localcargadescarga") poe("cargadescarga", t.MarcaCargaDescarga);
    // The half that is missing is looked up in `vendedor` from the half that was typed. With both
    // filled, or neither, nothing is changed.
    if (tabela == u"condutores") {
        const QString nome = Valor(c, QStringLiteral("nome")), cpf = Valor(c, QStringLiteral("cpf"));
        if (!nome.isEmpty() && cpf.isEmpty())
            c.define(u"cpf", BuscaValor(QStringLiteral("vendedor"), t.rede(), QStringLiteral("nome"), nome, QStringLiteral("cpf")));
        else if (!cpf.isEmpty() && nome.isEmpty())
            c.define(u"nome", BuscaValor(QStringLiteral("vendedor"), t.rede(), QStringLiteral("cpf"), cpf, QStringLiteral("nome")));
    }
    // The plate is what the person types; the link to the vehicle is found from it at each save,
    // so a changed plate changes the link too.
    if (tabela == u"relacaoreboque" && !Valor(c, QStringLiteral("placa")).isEmpty())
        c.define(u"id_veiculo", BuscaValor(QStringLiteral("veiculofiscal"), t.rede(), QStringLiteral("placa"),
                                           Valor(c, QStringLiteral("placa")), QStringLiteral("id_veiculo")));
}

// Named price tables: the table's code is not negative.
void RegraCodigoTabelaPreco(TTabela& t, Consulta& c, const QString&) {
    if (TextoParaInteiro(Valor(c, QStringLiteral("TabelaCodigo"))) < 0)
        Recusa(t, c, QStringLiteral("TabelaCodigo"), S(", código da tabela não pode ser < 0 !!!"), true);
}

// A product of a kit's header: in stock, of a kind that can be made.
void RegraProdutoDoKit(TTabela& t, Consulta& c, const QString& tabela) {
    // Code and company are looked up together, since the same code may belong to different
    // products in two companies.
    Consulta q(t.rede());
    const bool achou = AbreTabela(q, *t.rede(), QStringLiteral("estoque"), QStringLiteral("tipoproduto"),
                                  QStringList{QStringLiteral("Codigo"), QStringLiteral("Empresa")},
                                  QStringList{Valor(c, QStringLiteral("CodigoProduto")), Valor(c, QStringLiteral("Empresa"))});
    if (!achou)
        Recusa(t, c, QStringLiteral("CodigoProduto"), S(", não existe Produto/Serviço no estoque com este código, Verifique !!!"));
    const QString tipo = q.campo(u"tipoproduto").comoTexto();
    // `kitprocesso` also takes a raw material as its product; the other tables using this rule
    // take only a product or a service.
    if (tabela == u"kitprocesso") {
        if (tipo != S("Produto") && tipo != S("Serviço") && tipo != S("Matéria Prima"))
            Recusa(t, c, QStringLiteral("CodigoProduto"),
                   S(", o código escolhido só póde ser (Produto) ou (Serviço) ou (Matéria Prima) Verifique !!!"));
    } else if (tipo != S("Produto") && tipo != S("Serviço")) {
        Recusa(t, c, QStringLiteral("CodigoProduto"), S(", o código escolhido só póde ser (Produto) ou (Serviço) Verifique !!!"));
    }
}

// Production complexity: both quantities.
void RegraQuantidadesProducao(TTabela& t, Consulta& c, const QString&) {
    if (TextoParaInteiro(Valor(c, QStringLiteral("qtprocesso"))) == 0)
        Recusa(t, c, QStringLiteral("qtprocesso"), S(", quantidade de processos não pode ficar em branco, verifique !!!"), true);
    if (TextoParaInteiro(Valor(c, QStringLiteral("qtproduzir"))) == 0)
        Recusa(t, c, QStringLiteral("qtproduzir"), S(", quantidade de produzir não pode ficar em branco, verifique !!!"), true);
}

// Mail control: a confirmation date needs who confirmed.
void RegraCorreioConfirmacao(TTabela& t, Consulta& c, const QString&) {
    // The test goes one way only: who confirmed may be filled in without a date.
    if (!Valor(c, QStringLiteral("DataHoraConfirmacao")).isEmpty() && Valor(c, QStringLiteral("QuemConfirmou")).isEmpty())
        Recusa(t, c, QStringLiteral("QuemConfirmou"), S(", data da confirmação preenchida sem Quem Confirmou !!!"), true);
}

// The refusals of the detail grid focus the detail grid.
void RecusaDetalhe(TTabela& t, Consulta& c, const QString& coluna, const QString& texto, bool erro = true) {
    // Differs from Recusa in two ways: the focus goes to the detail grid, or to the main one when
    // there is none, and the message is an error unless told otherwise.
    if (t.selecionaColuna && !coluna.isEmpty()) t.selecionaColuna(c, coluna);
    Mensagem(UsuarioLogado + texto, QStringLiteral("Atenção"), erro ? QStringLiteral("ERRO") : QStringLiteral("OK"), 0, 0,
             0, 0, t.gradeDetalhe ? t.gradeDetalhe : t.grade);
    AbortaSilenciosamente();
}

// A component of a kit: a product of the company whose stock it debits.
void RegraComponenteDoKit(TTabela& t, Consulta& c, const QString&) {
    // The stock is searched under `EmpresaBaixa` and not under the kit's own company, because a
    // component may come out of another company's stock.
    Consulta q(t.rede());
    const bool achou = AbreTabela(q, *t.rede(), QStringLiteral("estoque"), QStringLiteral("TipoProduto"),
                                  QStringList{QStringLiteral("codigo"), QStringLiteral("empresa")},
                                  QStringList{Valor(c, QStringLiteral("Codigo")), Valor(c, QStringLiteral("EmpresaBaixa"))});
    // A product that is missing and one registered without a kind both leave `tipo` empty and get
    // the same refusal.
    const QString tipo = achou ? q.campo(u"TipoProduto").comoTexto() : QString();
    if (tipo.isEmpty()) RecusaDetalhe(t, c, QStringLiteral("Codigo"), S(", código não encontrado, verifique !!!"));
    if (tipo != S("Matéria Prima") && tipo != S("Serviço") && tipo != S("Produto"))
        RecusaDetalhe(t, c, QStringLiteral("Codigo"),
                      S(", o código escolhido não é de uma Matéria Prima / Serviço / Produto , Verifique !!!"), false);
}

// A production step: at least one unit, and its activity.
void RegraPassoProducao(TTabela& t, Consulta& c, const QString&) {
    if (TextoParaFloat(Valor(c, QStringLiteral("qtde"))) < 1)
        RecusaDetalhe(t, c, QStringLiteral("qtde"), S(", quantidade não pode ser menor que 1, verifique !!!"));
    // The id is what is tested, while `atividade` is the column selected for the person to
    // correct.
    if (TextoParaInteiro(Valor(c, QStringLiteral("id_prodativ"))) <= 0)
        RecusaDetalhe(t, c, QStringLiteral("atividade"), S(", a atividade tem que ser preenchida, verifique !!!"));
}

// A product of a price table: its price.
void RegraPrecoTabela(TTabela& t, Consulta& c, const QString&) {
    if (!(TextoParaFloat(Valor(c, QStringLiteral("Preco"))) > 0))
        RecusaDetalhe(t, c, QStringLiteral("Preco"),
                      S(", valor do código [") + Valor(c, QStringLiteral("Codigo")) +
                          S("] não pode ser menor ou igual a zero !!!"),
                      false);
}

// Union homologations: the worker's job comes from the workers' register.
void RegraFuncaoDoTrabalhador(TTabela& t, Consulta& c, const QString&) {
    const QString trabalhador = Valor(c, QStringLiteral("trabalhador"));
    if (trabalhador.isEmpty() || !c.temCampo(u"funcao")) return;
    // Replaces whatever was typed in `funcao` at each save that names a worker, so the job follows
    // the register.
    c.define(u"funcao", BuscaValor(QStringLiteral("trabalhador"), t.rede(), QStringLiteral("nome"), trabalhador,
                                   QStringLiteral("funcao")));
}

// Ventro activity profiles: an active automatic activity, a Ventro user.
void RegraVentroPerfil(TTabela& t, Consulta& c, const QString&) {
    const QString atividade = Valor(c, QStringLiteral("nomeatividade"));
    if (atividade.isEmpty())
        Recusa(t, c, QStringLiteral("nomeatividade"), S(", atividade não pode ficar em branco, verifique !!!"), true);
    // `q` stays on the activity found and serves the tests and the copy below, so the activity is
    // read only once.
    Consulta q(t.rede());
    if (!AbreTabela(q, *t.rede(), QStringLiteral("icatividade"),
                    QStringLiteral("recno,descricaoatividade,periodicidade,ativo,tipoatividade"),
                    QStringList{QStringLiteral("nomeatividade")}, QStringList{atividade}))
        Recusa(t, c, QStringLiteral("nomeatividade"), S(", Atividade não existe, verifique !!!"), true);
    if (q.campo(u"ativo").comoTexto().toUpper() != u"S")
        Recusa(t, c, QStringLiteral("nomeatividade"), S(", essa atividade não está ativa, verifique !!!"), true);
    if (q.campo(u"tipoatividade").comoTexto() != S("Automática Ventro"))
        Recusa(t, c, QStringLiteral("nomeatividade"),
               S(", essa atividade não está programada para o ventro, verifique !!!"), true);
    // The periodicity and the description are copied from the activity, over anything typed. They
    // are as of this save: a later change of the activity reaches the profile when it is saved
    // again.
    for (const char* col : {"periodicidade", "descricaoatividade"})
        if (c.temCampo(S(col))) c.define(S(col), q.campo(S(col)).comoTexto());
    const QString ventro = Valor(c, QStringLiteral("nomeventro"));
    if (ventro.isEmpty())
        Recusa(t, c, QStringLiteral("nomeventro"),
               S(", nome do Ventro responsável não pode ficar em branco, verifique !!!"), true);
    // The name has to contain "ventro" in any letter case, and the next test also wants it to be
    // the nickname of somebody in `vendedor`.
    if (!ventro.toLower().contains(QStringLiteral("ventro")))
        Recusa(t, c, QStringLiteral("nomeventro"), S(", só é permitido usuários do tipo Ventro, verifique !!!"), true);
    if (RecnoEncontrado(*t.rede(), QStringLiteral("vendedor.apelido"), {ventro}, {}).isEmpty())
        Recusa(t, c, QStringLiteral("nomeventro"), S(", usuário não existe verifique !!!"), true);
    if (c.temCampo(u"ativo")) c.define(u"ativo", Valor(c, QStringLiteral("ativo")).toUpper());
}

// Fiscal-printer interventions: the customer, the printer's serial and its
// owner, the number, and seals that do not repeat.
void RegraIntervencao(TTabela& t, Consulta& c, const QString&) {
    const QString cliente = Valor(c, QStringLiteral("cliente"));
    if (cliente.trimmed().isEmpty())
        Recusa(t, c, QStringLiteral("cliente"), S(", Cliente não pode ficar em Branco. Verifique !!!"));
    if (RecnoEncontrado(*t.rede(), QStringLiteral("cliente.fantasia"), {cliente}, {}).isEmpty())
        Recusa(t, c, QStringLiteral("cliente"), S(", Cliente não Cadastrado. Verifique !!!"));
    const QString placa = Valor(c, QStringLiteral("placa"));
    if (placa.trimmed().isEmpty())
        Recusa(t, c, QStringLiteral("placa"), S(", Serial não pode ficar em Branco. Verifique !!!"));
    // The printer's serial is looked up in the `placa` column of `veiculos`, and `q` then gives
    // the customer it is registered for.
    Consulta q(t.rede());
    if (!AbreTabela(q, *t.rede(), QStringLiteral("veiculos"), QStringLiteral("placa,cliente"),
                    QStringList{QStringLiteral("placa")}, QStringList{placa}))
        Recusa(t, c, QStringLiteral("placa"),
               S(", Serial não Cadastrado na Tabela de Seriais de Impressora. Verifique !!!"));
    const QString dono = q.campo(u"cliente").comoTexto();
    // Letter case is ignored, so "Loja Um" and "LOJA UM" are the same owner.
    if (dono.toUpper() != cliente.toUpper())
        Recusa(t, c, QStringLiteral("placa"),
               S(", Serial Cadastrado para [") + dono + S("] diferente de [") + cliente + S("] Verifique !!!"));
    const QString achado = RecnoEncontrado(*t.rede(), QStringLiteral("intervencao.numero"),
                                           {Valor(c, QStringLiteral("numero"))}, {});
    const QString recno = Valor(c, QStringLiteral("recno"));
    // A match on the row's own recno is the row finding itself while being edited.
    if (!achado.isEmpty() && (recno.isEmpty() || achado != recno))
        Recusa(t, c, QStringLiteral("numero"), S(", Número já existe. Verifique !!!"));
    // Compares each of the six seals with the other five, leaving the blank ones out. If numero2
    // and numero5 are equal, the refusal comes at i=2, so the first of the pair is the one
    // selected.
    for (int i = 1; i <= 6; ++i) {
        const QString lacre = Valor(c, QStringLiteral("numero%1").arg(i));
        if (lacre.isEmpty()) continue;
        for (int j = 1; j <= 6; ++j)
            if (j != i && Valor(c, QStringLiteral("numero%1").arg(j)) == lacre)
                Recusa(t, c, QStringLiteral("numero%1").arg(i),
                       S(", Número do lacre %1 repedido. Verifique !!!").arg(i));
    }
}

// Apportionments: the company, when its column is shown.
void RegraRateioEmpresa(TTabela& t, Consulta& c, const QString&) {
    const AjusteColuna* col = t.layout(c).coluna(u"empresa");
    // With the column hidden or absent the row is saved without any test of the company.
    if (!col || !col->visivel) return;
    const QString empresa = Valor(c, QStringLiteral("empresa"));
    if (empresa.isEmpty()) Recusa(t, c, QStringLiteral("empresa"), S(", Empresa não pode Ficar em Branco, Verifique !!!"));
    if (!EmpresaVisivelUsuario(empresa))
        Recusa(t, c, QStringLiteral("empresa"), S(", Empresa não Cadastrado, Verifique !!!"));
}

// The keys are the names the catalogue cites, so renaming one here means changing the catalogue as
// well. verificaRegras passes over a name it does not find; FuncaoGravacaoExiste is the way to ask
// beforehand.
const QHash<QString, FuncaoRegra>& FuncoesRegra() {
    static const QHash<QString, FuncaoRegra> f{
        {QStringLiteral("Unidade"), RegraUnidade},
        {QStringLiteral("CidadeCodigo"), RegraCidadeCodigo},
        {QStringLiteral("Kit"), RegraKit},
        {QStringLiteral("Mesas"), RegraMesas},
        {QStringLiteral("BombaPreco"), RegraBombaPreco},
        {QStringLiteral("PetVacinaTipo"), RegraPetVacinaTipo},
        {QStringLiteral("PerfilBancoDesktop"), RegraPerfilBancoDesktop},
        {QStringLiteral("FilhoDocumento"), RegraFilhoDocumento},
        {QStringLiteral("CodigoTabelaPreco"), RegraCodigoTabelaPreco},
        {QStringLiteral("ProdutoDoKit"), RegraProdutoDoKit},
        {QStringLiteral("QuantidadesProducao"), RegraQuantidadesProducao},
        {QStringLiteral("CorreioConfirmacao"), RegraCorreioConfirmacao},
        {QStringLiteral("ComponenteDoKit"), RegraComponenteDoKit},
        {QStringLiteral("PassoProducao"), RegraPassoProducao},
        {QStringLiteral("PrecoTabela"), RegraPrecoTabela},
        {QStringLiteral("FuncaoDoTrabalhador"), RegraFuncaoDoTrabalhador},
        {QStringLiteral("VentroPerfil"), RegraVentroPerfil},
        {QStringLiteral("Intervencao"), RegraIntervencao},
        {QStringLiteral("RateioEmpresa"), RegraRateioEmpresa},
    };
    return f;
}

// ---- named delete guards ------------------------------------------------------------------------

using FuncaoGuarda = void (*)(TTabela&, Consulta&, const QString& tabela);

// Turns the kind of an item into the place named in the message: "1" is Contas a Pagar and "6" is
// Comissões Pagas. Any other text gives an empty answer, which the callers take as no place to
// name. Kind "8" counts only where the caller asks for it.
QString LugarPorTipo(const QString& tipo, bool comFundos) {
    static const char* const nomes[] = {"Contas a Pagar", "Contas a Receber", "Contas Pagas",
                                        "Contas Recebidas", "Comissões a Pagar", "Comissões Pagas"};
    const int n = tipo.toInt();
    // The size test keeps out texts such as "01", which would also read as a number from 1 to 6.
    if (tipo.size() == 1 && n >= 1 && n <= 6) return S(nomes[n - 1]);
    if (comFundos && tipo == u"8") return S("Fundos perdido");
    return {};
}

// Gives the kind of one item that uses the value. No order is asked for, so with several items it
// is whichever the server returns first. The "\x01" mark tells that no row was read from a row
// whose kind is blank, and LugarPorTipo turns it into an empty place.
QString TipoPrimeiroRecpag(TTabela& t, const QString& coluna, const QString& valor) {
    Consulta q(t.rede());
    if (AbreExistencia(q, *t.rede(),
                       QStringLiteral("select tipo from recpag where ") + coluna + u'=' + Aspas(valor) +
                           QStringLiteral(" limit 1")) != Existencia::Sim)
        return QStringLiteral("\x01");  // no row
    return q.campo(u"tipo").comoTexto();
}

// The delete guards' counterpart of Recusa: it selects no column, and the guards likewise count on
// it to end the delete.
void Nega(TTabela& t, const QString& texto, bool comApelido = true) {
    Mensagem((comApelido ? UsuarioLogado : QString()) + texto, QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 0,
             0, 0, t.grade);
    AbortaSilenciosamente();
}

// Payment forms: the first receivable or payable using it names the place;
// written-off items do not hold it.
void GuardaFormaPag(TTabela& t, Consulta& c, const QString&) {
    const QString d = Valor(c, QStringLiteral("Descricao"));
    if (d.isEmpty()) return;
    // No separate test for the "\x01" mark is needed: it names no place, so the delete goes on
    // just as for a kind without a name.
    const QString tipo = TipoPrimeiroRecpag(t, QStringLiteral("formapagamento"), d);
    const QString lugar = LugarPorTipo(tipo, false);
    if (!lugar.isEmpty()) Nega(t, S(", impossível excluir. Registro usado em ") + lugar + S(" !!!"));
}

// Chart-of-accounts lines: linked to a result centre, or used by an item.
void GuardaCcustos(TTabela& t, Consulta& c, const QString&) {
    const QString d = Valor(c, QStringLiteral("descricao"));
    if (d.isEmpty()) return;
    QString lugar;
    // The link in `prisec` is enough to refuse, and the items are looked at only when there is
    // none.
    if (!RecnoEncontrado(*t.rede(), QStringLiteral("prisec.secundario"), {d}, {}).isEmpty()) {
        lugar = S("Centro de Resultado x Plano de Contas");
    } else {
        const QString tipo = TipoPrimeiroRecpag(t, QStringLiteral("CustoSecundario"), d);
        // The mark has to be tested here, because an unnamed kind is shown as it is a little
        // further down and the mark would end up in the message.
        if (tipo != u"\x01") {
            lugar = LugarPorTipo(tipo, true);
            if (lugar.isEmpty()) lugar = tipo;
        }
    }
    if (!lugar.isEmpty()) Nega(t, S(", impossível excluir. Registro usado em ") + lugar + S(" !!!"));
}

// Result centres: the accounts allowed, or the items that use it.
void GuardaCcustop(TTabela& t, Consulta& c, const QString&) {
    const QString d = Valor(c, QStringLiteral("descricao"));
    if (d.isEmpty()) return;
    QString lugar;
    if (!RecnoEncontrado(*t.rede(), QStringLiteral("prisec.Principal"), {d}, {}).isEmpty())
        lugar = S("Centro de Resultado x Plano de Contas");
    const QString tipo = LugarPorTipo(TipoPrimeiroRecpag(t, QStringLiteral("CustoPrincipal"), d), false);
    // Both places are looked at, and the items win: when a centre has links and items alike, the
    // message names the kind of the item.
    if (!tipo.isEmpty()) lugar = tipo;
    if (!lugar.isEmpty()) Nega(t, S("Impossível Excluir. Registro Usado em ") + lugar + S(" !!!"), false);
}

// Units: used in a product's related units (found through the product).
void GuardaUnidadeRelacionada(TTabela& t, Consulta& c, const QString&) {
    const QString d = Valor(c, QStringLiteral("descricao"));
    Consulta q(t.rede());
    // The join is there to name the product in the message. It also means that a related unit
    // whose product is gone does not hold the delete.
    if (AbreExistencia(q, *t.rede(),
                       QStringLiteral("select e.codigo, e.empresa from estoqueunidade u join estoque e on "
                                      "e.recno=u.id_estoque where u.unidade=") +
                           Aspas(d) + QStringLiteral(" limit 1")) != Existencia::Sim)
        return;
    Nega(t,
         S("Impossível excluir. Unidade usada na tabela de Unidade relacionada no ítem do estoque [") +
             q.campo(u"empresa").comoTexto() + u' ' + q.campo(u"codigo").comoTexto() + S("] !!!"),
         false);
}

// Mail control: every delete is written to the activity log.
void GuardaCorreio(TTabela&, Consulta& c, const QString&) {
    // Refuses nothing. It is listed among the guards because they run before the delete, while the
    // row can still be read.
    RegistraLog(QStringLiteral("Exclusão"), S("Exclusão de Controle de Correpondência cliente=") +
                                                Valor(c, QStringLiteral("Fantasia")) + QStringLiteral("\r\nobjeto=") +
                                                Valor(c, QStringLiteral("Objeto")) + QStringLiteral("\r\ndocumento=") +
                                                Valor(c, QStringLiteral("Documento")) + QStringLiteral("\r\n"));
}

const QHash<QString, FuncaoGuarda>& FuncoesGuarda() {
    static const QHash<QString, FuncaoGuarda> f{
        {QStringLiteral("FormaPag"), GuardaFormaPag},
        {QStringLiteral("Ccustos"), GuardaCcustos},
        {QStringLiteral("Ccustop"), GuardaCcustop},
        {QStringLiteral("UnidadeRelacionada"), GuardaUnidadeRelacionada},
        {QStringLiteral("Correio"), GuardaCorreio},
    };
    return f;
}

}  // namespace

// Answers for rules and guards alike: "Kit" is found as a rule and "Ccustos" as a guard. Both are
// otherwise passed over in silence when unknown, so this is how a misspelt name in the catalogue
// can be noticed.
bool FuncaoGravacaoExiste(const QString& nome) {
    return FuncoesRegra().contains(nome) || FuncoesGuarda().contains(nome);
}

// ---- the vocabulary ------------------------------------------------------------------------------

void TTabela::verificaRegras(Consulta& c, const std::vector<RegraGravacao>& regras, const QString& tabela,
                             QWidget* foco) {
    using T = RegraGravacao::Tipo;
    // The rules run in catalogue order and each reads the row anew, so a rule placed after Titulo
    // or Maiusculo sees the changed text. The first one that refuses ends the save, and those
    // after it are not reached.
    for (const RegraGravacao& r : regras) {
        const QStringList valores = Valores(c, r.coluna);
        QString v = valores.join(u';');
        // Only `v` is put in small letters. The look-ups use `valores`, which keeps the text as it
        // is in the row.
        if (r.minusculo) v = v.toLower();
        // For a rule over several columns, the first one alone decides whether the rule applies.
        if (r.sePreenchido && Valor(c, r.coluna.section(u';', 0, 0)).isEmpty()) continue;
        bool passa = true;
        QString texto = r.mensagem;
        switch (r.tipo) {
        case T::Obrigatorio: passa = !v.isEmpty(); break;
        // Obrigatorio accepts a text made of blanks, Preenchido does not.
        case T::Preenchido: passa = !v.trimmed().isEmpty(); break;
        case T::SemApostrofo: passa = !v.contains(u'\''); break;
        case T::Proibidos:
            for (const QChar ch : r.alvo)
                if (v.contains(ch)) {
                    passa = false;
                    // The message names the character that was found; with several in the text it
                    // is the first in the order of `alvo`.
                    texto.replace(QStringLiteral("{c}"), QString(ch));
                    break;
                }
            break;
        case T::Existe: passa = !RecnoEncontrado(*rede_, r.alvo, valores, {}).isEmpty(); break;
        case T::Unico: {
            const QString achado = RecnoEncontrado(*rede_, r.alvo, valores, {});
            const QString recno = Valor(c, QStringLiteral("recno"));
            // When recno 15 is edited, finding 15 passes and finding 12 refuses. On an insert any
            // match refuses, even if the new row already shows a recno.
            passa = achado.isEmpty() || (c.estado() != EstadoConsulta::Insercao && !recno.isEmpty() && achado == recno);
            break;
        }
        case T::EmpresaVisivel: passa = EmpresaVisivelUsuario(v); break;
        case T::Dentro: passa = !v.isEmpty() && r.alvo.contains(v); break;
        // Dentro and Fora differ on an empty value too: Dentro refuses it and Fora lets it pass.
        case T::Fora: passa = v.isEmpty() || !r.alvo.contains(v); break;
        case T::Titulo:
            // Titulo and Maiusculo change the row and cannot refuse it, so they leave before the
            // message part.
            if (c.temCampo(r.coluna)) c.define(r.coluna, PrimeiraMaiuscula(Valor(c, r.coluna)));
            continue;
        case T::Maiusculo:
            if (c.temCampo(r.coluna)) c.define(r.coluna, Maiusculo(Valor(c, r.coluna)));
            continue;
        case T::Renova:
        case T::Proximo: continue;  // inside the save's transaction
        case T::Funcao: {
            // For this kind `coluna` holds the name of a function and not a column. The function
            // shows its own message and ends the save itself, so returning from it means that the
            // row passed.
            const auto f = FuncoesRegra().constFind(r.coluna);
            if (f != FuncoesRegra().constEnd()) (*f)(*this, c, tabela);
            continue;
        }
        }
        if (passa) continue;
        // Preenche runs last, on the values as the earlier rules left them.
        const QString mensagem = (r.semApelido ? QString() : UsuarioLogado) + Preenche(texto, c);
        if (selecionaColuna) selecionaColuna(c, r.coluna.section(u';', 0, 0));
        // A notice leaves the focus where it is and the loop goes on; a refusal focuses the grid
        // and ends the save on the line below.
        Mensagem(mensagem, r.legenda.isEmpty() ? QStringLiteral("Atenção") : r.legenda,
                 r.erro ? QStringLiteral("ERRO") : QStringLiteral("OK"), 0, 0, 0, 0, r.aviso ? nullptr : foco);
        if (!r.aviso) AbortaSilenciosamente();
    }
}

// Gives the numbers that depend on what is stored. gravaLinha calls it inside the transaction with
// the table's lock held; called without that lock, two workstations could read the same highest
// number.
void TTabela::preencheIds(Consulta& c, const std::vector<RegraGravacao>& regras, const QString& tabela) {
    for (const RegraGravacao& r : regras) {
        // Without a target the number is counted in the table being saved.
        const QString alvo = r.alvo.isEmpty() ? tabela : r.alvo;
        if (!c.temCampo(r.coluna)) continue;
        // Renova acts on new rows only and starts from the value already in the field. Proximo
        // fills any row that has none: with 41 as the highest it gives 42.
        if (r.tipo == RegraGravacao::Tipo::Renova && c.estado() == EstadoConsulta::Insercao)
            c.campo(r.coluna).defineInteiro(
                CodigoLivre(alvo, QStringLiteral("rede"), r.coluna, Valor(c, r.coluna), rede_));
        else if (r.tipo == RegraGravacao::Tipo::Proximo && Valor(c, r.coluna).isEmpty())
            c.campo(r.coluna).defineInteiro(UltimoValorCampo(alvo, QString(), r.coluna, QString(), rede_) + 1);
    }
}

// ---- the pipeline -----------------------------------------------------------------------------------

void TTabela::AntesGravar(Consulta& c) {
    // Cleared first, since a rule may end the save at any point below and the result of the save
    // before must not be taken for this one's.
    gravouPorConta_ = false;
    IdProprioPreenchido.clear();
    // The generic dataset finds its rules by the table it shows, a dedicated one by its own name.
    const bool generica = &c == &TabGen;
    // A dedicated dataset writes to the table its statement reads.
    QString tabela = generica ? tabelaDe(c) : TabelaDoSql(c.sql());
    // The dataset's name serves as the table when no table came out of its statement.
    if (tabela.isEmpty()) tabela = c.nome().toLower();
    const RegrasCatalogo* regras = generica ? catalogo_.regrasDe(tabela) : catalogo_.regrasDoConjunto(c.nome());
    if (regras) verificaRegras(c, regras->gravacao, tabela, grade);
    if (generica) {
        // A mark in the statement tells which kind of row the listing shows, and the row gets the
        // same `registro`, so that it belongs to the listing it was typed in.
        const QString sql = c.sql();
        if (sql.contains(QStringLiteral("|E520|")) && c.temCampo(u"registro")) c.define(u"registro", QStringLiteral("E520"));
        else if (sql.contains(QStringLiteral("|E530|")) && c.temCampo(u"registro")) c.define(u"registro", QStringLiteral("E530"));
    }
    // The accounts allowed for a result centre are written by the dataset.
    if (c.nome() == u"AuxPrisec") return;
    // Does not come back: gravaLinha ends in AbortaSilenciosamente whether the row was stored or
    // not.
    gravaLinha(c, tabela, regras, false);
}

void TTabela::AuxAntesGravar(Consulta& c) {
    gravouPorConta_ = false;
    IdProprioPreenchido.clear();
    const QString tabela = tabelaDe(c);
    const RegrasCatalogo* regras = catalogo_.regrasDe(tabela);
    // The detail has a rule list of its own in the catalogue record of its table, and its refusals
    // focus the detail grid when there is one.
    if (regras) verificaRegras(c, regras->gravacaoDetalhe, tabela, gradeDetalhe ? gradeDetalhe : grade);
    if (tabela == u"kitprocesso") {
        // The step takes the company and product of the kit's header, over anything in the line,
        // so it cannot end up under another kit.
        c.define(u"empresa", Valor(TabGen, QStringLiteral("empresa")));
        c.define(u"codigoproduto", Valor(TabGen, QStringLiteral("codigoproduto")));
    }
    gravaLinha(c, tabela, regras, true);
}

// Stores the row itself in place of the dataset: lock, transaction, ids, insert or update,
// cascade, commit, and then the screen is read again. Both outcomes end in AbortaSilenciosamente,
// and `gravouPorConta_` is what tells them apart, being true only after a commit. The row must be
// in edit or insertion when this is called.
void TTabela::gravaLinha(Consulta& c, const QString& tabela, const RegrasCatalogo* regras, bool detalhe) {
    const bool insercao = c.estado() == EstadoConsulta::Insercao;
    const std::vector<RegraGravacao>* lista = regras ? (detalhe ? &regras->gravacaoDetalhe : &regras->gravacao) : nullptr;
    // The lock on the whole table is taken only when a rule hands out a number; other saves do not
    // wait for each other.
    bool precisaTrava = false;
    if (lista)
        for (const RegraGravacao& r : *lista)
            precisaTrava = precisaTrava || r.tipo == RegraGravacao::Tipo::Renova || r.tipo == RegraGravacao::Tipo::Proximo;

    // `falha` is the log's (the statement and the server's text); `motivo`
    // the person's, in Portuguese.
    QString falha, motivo, recno = Valor(c, QStringLiteral("recno"));
    bool confirmada = false;
    // An own id the rules just filled is taken afresh when another
    // workstation stored the same one first; every attempt is a unit of its own.
    const QString idProprio = insercao ? IdProprioPreenchido : QString();
    // Taken over and cleared at once, so the next save does not inherit it.
    IdProprioPreenchido.clear();
    GravaComIdProprio(*rede_, c, tabela, idProprio, [&](ErroBanco& erroTentativa) {
        // The body may run several times, and the texts must be those of the last attempt.
        falha.clear();
        motivo.clear();
        // Read while the unit is still open: its rollback clears the error.
        const auto falhouNoBanco = [&](const QString& texto) {
            falha = texto;
            motivo = MotivoFalhaBanco(rede_->erro());
        };
        // The next id is read and stored under one lock held to the commit, so
        // two workstations never take the same number.
        bool ok = true;
        // Declared before the transaction so that it is destroyed after it. The commit or the
        // rollback is then done before another workstation gets the lock and reads the highest
        // number.
        std::unique_ptr<BloqueioNomeado> trava;
        if (precisaTrava) {
            trava = std::make_unique<BloqueioNomeado>(*rede_, QStringLiteral("zelvar.cadastro.") + tabela, 10);
            ok = trava->obtido();
            // There is no server error to read in this case, so both texts are set by hand.
            if (!ok) falha = motivo = S("outra estação está gravando nesta tabela");
        }
        Transacao t(*rede_);
        if (ok && !t.iniciada()) {
            ok = false;
            falhouNoBanco(rede_->erro().mensagem);
        }
        if (ok) {
            // Inside the transaction and before the insert, so the numbers just taken are stored
            // with the row.
            if (lista) preencheIds(c, *lista, tabela);
            if (insercao) {
                recno = InsereRegistro(c, tabela, false);
                // An empty recno or "0" means that no row was inserted.
                ok = !recno.isEmpty() && recno != u"0";
                // This is what GravaComIdProprio examines to decide on another attempt. Only the
                // insert reports it, since an update takes no new id.
                if (!ok) erroTentativa = rede_->erro();
            } else {
                // Without a recno there is no telling which row to update, so nothing is sent.
                ok = !recno.isEmpty() && GravaAlteracoes(c, tabela, recno);
            }
            if (!ok) falhouNoBanco(rede_->erro().mensagem);
        }
        // The cascade runs after the row is written and before the commit, so a failed rename
        // takes the row back with it.
        if (ok && !Gravado(c, tabela, &falha)) {
            ok = false;
            falhouNoBanco(falha.isEmpty() ? rede_->erro().mensagem : falha);
        }
        if (ok) {
            confirmada = t.confirma();
            if (!confirmada) falhouNoBanco(rede_->erro().mensagem);
        }
        // Neither the log nor the person is left with an empty reason, even when the failure
        // brought no text of its own.
        if (!confirmada && falha.isEmpty()) falha = S("a gravação não foi aceita pelo banco de dados");
        if (!confirmada && motivo.isEmpty()) motivo = falha;
        return confirmada;
    });
    // A cascade that stops halfway returns without hiding the waiting banner, so it is hidden here
    // for both outcomes, and before any message opens.
    if (FormProceda) FormProceda->MostrarAvisoProcesso(QString());
    if (!confirmada) {
        // Rolled back: nothing of the row or its cascade stays; the row is
        // still in edit for the user to correct or cancel.
        RegistraLog(QStringLiteral("Gravação desfeita"), tabela + QStringLiteral(": ") + falha);
        Mensagem(UsuarioLogado + S(", não foi possível gravar, nenhuma alteração foi feita: ") + motivo + S(" !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, 0, 0, 0, detalhe && gradeDetalhe ? gradeDetalhe : grade);
        AbortaSilenciosamente();
    }

    // What the last save leaves for the next new row.
    const QString nome = c.nome();
    // AuxDepoisIncluir offers this company on the next component line.
    if (detalhe && tabela == u"kitprima") UltimaEmpresaBaixa = Valor(c, QStringLiteral("EmpresaBaixa"));
    if (&c == &TabGen && tabela == u"kitprima") UltimaEmpresaKitPrima = Valor(c, QStringLiteral("Empresa"));
    if (nome == u"Rateio") {
        UltimoRateioConta = Valor(c, QStringLiteral("secundario"));
        UltimoRateioEmpresa = Valor(c, QStringLiteral("empresarateio"));
    } else if (nome == u"Kit") {
        UltimoKitCodigo = Valor(c, QStringLiteral("kitcodigo"));
        UltimoKitDescricao = Valor(c, QStringLiteral("descricao"));
        UltimoKitEmpresa = Valor(c, QStringLiteral("empresa"));
    }
    // The key was remembered to notice a rename. Left in place, it would make Gravado compare the
    // next save with this row's old name.
    if (nome == u"Convenio" || nome == u"ccustop") ChaveAnteriorDedicada.clear();
    if (generico(c)) LimparVar(tabela);
    // Set only now, with the commit behind it.
    gravouPorConta_ = true;

    // The dataset's own post never runs: its edit is dropped and the data read
    // again, on the saved row.
    c.suspendeEventos();
    c.cancela();
    c.retomaEventos();
    c.atualiza();
    // Reading again loses the position, so the saved row is found by its recno, which for a new
    // row is the one the insert returned.
    c.localiza(QStringLiteral("recno"), recno, LocalizaSemCaixa);
    // Header and lines of these kits live in the same table, and Gravado may have removed
    // incomplete lines from it, so the header is read again too. Its recno is noted beforehand to
    // return to it, and the line is located once more after the header has moved.
    if (detalhe && (tabela == u"kitprima" || tabela == u"kitprocesso") && TabGen.ativo()) {
        const QString cabecalho = Valor(TabGen, QStringLiteral("recno"));
        TabGen.atualiza();
        TabGen.localiza(QStringLiteral("recno"), cabecalho, LocalizaSemCaixa);
        c.localiza(QStringLiteral("recno"), recno, LocalizaSemCaixa);
    } else if (&c == &TabGen && AuxGen.ativo()) {
        Scroll(&TabGen);
    }
    // Called after the commit and the new reading, so the listener sees the stored row.
    if (aposGravar) aposGravar(c);
    defineStatus(0, QStringLiteral("Gravado"));
    defineStatus(3, QString());
    AbortaSilenciosamente();
}

// ---- after-save effects ----------------------------------------------------------------------------

bool TTabela::cascata(const std::vector<PassoCascata>& passos, const QString& antiga, const QString& nova,
                      const QString& empresa, QString* falha, bool* relocaliza, bool* limpa) {
    using T = PassoCascata::Tipo;
    // Runs the steps in order on the caller's connection and so inside its transaction. The first
    // update that fails stops the rest and answers false, and the caller then rolls back.
    for (const PassoCascata& p : passos) {
        switch (p.tipo) {
        case T::Aviso:
            if (FormProceda) FormProceda->MostrarAvisoProcesso(p.texto);
            break;
        case T::EscondeAviso:
            if (FormProceda) FormProceda->MostrarAvisoProcesso(QString());
            break;
        case T::Relocaliza: *relocaliza = true; break;
        case T::Limpa: *limpa = true; break;
        case T::Alvo: {
            QString tabela;
            QStringList colunas;
            // Only the first column of the target is rewritten. A step whose names are not plain
            // identifiers is passed over, the same as a table that is not there.
            if (!Alvo(p.texto, tabela, colunas) || !IdentificadorSqlValido(colunas.value(0))) break;
            const QString coluna = colunas.value(0);
            // A table this database does not have, or has without the
            // column, is simply not rewritten.
            if (!ExisteColuna(*rede_, tabela, coluna) ||
                (p.porEmpresa && !ExisteColuna(*rede_, tabela, QStringLiteral("Empresa"))))
                break;
            // Renaming A to B gives "update t set c='B' where c='A'". With `porEmpresa` the
            // company is tested too, so rows of another company that happen to hold the same text
            // keep it.
            const QString sql = QStringLiteral("update ") + tabela + QStringLiteral(" set ") + coluna + u'=' + Aspas(nova) +
                                QStringLiteral(" where ") +
                                (p.porEmpresa ? QStringLiteral("Empresa=") + Aspas(empresa) + QStringLiteral(" and ")
                                              : QString()) +
                                coluna + u'=' + Aspas(antiga);
            if (!ExecutaSql(sql, rede_, false)) {
                // The statement goes along with the server's text; both are for the log, not for
                // the message.
                if (falha) *falha = sql + QStringLiteral(": ") + rede_->erro().mensagem;
                return false;
            }
            break;
        }
        }
    }
    if (FormProceda) FormProceda->MostrarAvisoProcesso(QString());
    return true;
}

// What has to follow a write before it is committed: the rename cascade for a header and the
// removal of incomplete lines for a detail. gravaLinha and ExcluirDetalhe call it inside their
// transaction and commit only if it answers true, which it also does when there is nothing to do.
bool TTabela::Gravado(Consulta& c, const QString& tabela, QString* falha) {
    bool relocaliza = false, limpa = false;
    const RegrasCatalogo* regras = nullptr;
    QString antiga;
    if (&c == &TabGen) {
        regras = catalogo_.regrasDe(tabela);
        // The key as it was before the edit is kept in two places, by table for the generic
        // dataset and in one field for the two dedicated ones. Other datasets leave `antiga` empty
        // and cascade nothing.
        antiga = chaveAnterior(tabela);
    } else if (c.nome() == u"Convenio" || c.nome() == u"ccustop") {
        regras = catalogo_.regrasDoConjunto(c.nome());
        antiga = ChaveAnteriorDedicada;
    }
    // An empty old key stops here. Going on would rewrite every row whose column is blank with the
    // new name.
    if (regras && !regras->cascata.empty() && !antiga.isEmpty() && !regras->chave.isEmpty() && c.temCampo(regras->chave)) {
        const QString nova = Valor(c, regras->chave);
        // With the key unchanged no update is sent at all.
        if (nova != antiga &&
            !cascata(regras->cascata, antiga, nova, Valor(c, QStringLiteral("empresa")), falha, &relocaliza, &limpa))
            return false;
    }
    Q_UNUSED(relocaliza);
    Q_UNUSED(limpa);
    if (&c == &AuxGen && TabGen.ativo()) {
        // The header is a row of the same table and may itself look incomplete, having no
        // component code or quantity, so its recno is kept out of the delete. Product and company
        // limit the delete to the lines of this kit.
        const QString produto = Aspas(Valor(TabGen, QStringLiteral("codigoproduto")));
        const QString empresa = Aspas(Valor(TabGen, QStringLiteral("empresa")));
        QString sql;
        // Lines left incomplete belong to this kit only.
        if (tabela == u"kitprima")
            sql = QStringLiteral("delete from kitprima where (codigo='' or codigo is null) and codigoproduto=") + produto +
                  QStringLiteral(" and empresa=") + empresa + QStringLiteral(" and recno<>") +
                  Aspas(Valor(TabGen, QStringLiteral("recno")));
        else if (tabela == u"kitprocesso")
            sql = QStringLiteral("delete from kitprocesso where (qtde is null or qtde=0) and codigoproduto=") + produto +
                  QStringLiteral(" and empresa=") + empresa + QStringLiteral(" and recno<>") +
                  Aspas(Valor(TabGen, QStringLiteral("recno")));
        if (!sql.isEmpty() && !ExecutaSql(sql, rede_, false)) {
            if (falha) *falha = sql + QStringLiteral(": ") + rede_->erro().mensagem;
            return false;
        }
    }
    return true;
}

// ---- delete guards ---------------------------------------------------------------------------------

void TTabela::AntesExcluir(Consulta& c) {
    // When nobody set `podeExcluir` deleting is allowed. A refusal here shows no message of its
    // own.
    if (podeExcluir && !podeExcluir()) AbortaSilenciosamente();
    const bool generica = &c == &TabGen;
    const QString tabela = generica ? tabelaDe(c) : c.nome().toLower();
    const RegrasCatalogo* regras = generica ? catalogo_.regrasDe(tabela) : catalogo_.regrasDoConjunto(c.nome());
    if (!regras) return;
    // The guards run in catalogue order and the first that refuses ends the delete. Coming to the
    // end of the loop is what lets the delete go on.
    for (const GuardaExclusao& g : regras->guardas) {
        if (!g.funcao.isEmpty()) {
            const auto f = FuncoesGuarda().constFind(g.funcao);
            if (f != FuncoesGuarda().constEnd()) (*f)(*this, c, tabela);
            continue;
        }
        // `sempre` refuses without looking anything up.
        bool recusa = g.sempre;
        // This target is not a table: it asks whether the detail on screen has lines.
        if (!recusa && g.alvo == u"detalhe.linhas") {
            recusa = AuxGen.ativo() && !AuxGen.vazio();
        } else if (!recusa) {
            const QString valor = Valor(c, g.campo);
            // Without this option a blank key is searched for like any other value.
            if (g.sePreenchido && valor.isEmpty()) continue;
            QString tabelaAlvo;
            QStringList colunas;
            if (!Alvo(g.alvo, tabelaAlvo, colunas) || !IdentificadorSqlValido(colunas.value(0))) continue;
            Consulta q(rede_);
            // Reads all the columns, since the message may quote any of them with {@coluna}.
            const QString sql = QStringLiteral("select * from ") + tabelaAlvo + QStringLiteral(" where ") + colunas[0] +
                                u'=' + Aspas(valor) +
                                (g.condicao.isEmpty() ? QString() : QStringLiteral(" and ") + g.condicao) +
                                QStringLiteral(" limit 1");
            if (AbreExistencia(q, *rede_, sql) == Existencia::Sim) {
                recusa = true;
                // {@coluna}: a column of the row found.
                QString texto = g.mensagem;
                // These come first, from the row that holds the delete back; Preenche then fills
                // {coluna} from the row being deleted. The same column name can so appear twice in
                // a message with different values.
                for (const DefinicaoCampo& d : q.definicoes())
                    texto.replace(QStringLiteral("{@") + d.nome + u'}', q.campo(d.nome).comoTexto(), Qt::CaseInsensitive);
                Mensagem((g.semApelido ? QString() : UsuarioLogado) + Preenche(texto, c), QStringLiteral("Atenção"),
                         g.erro ? QStringLiteral("ERRO") : QStringLiteral("OK"), 0, 0, 0, 0, grade);
                AbortaSilenciosamente();
            }
        }
        // Reached only by `sempre` and by the detail's lines; a row found by the look-up has
        // already ended the delete above.
        if (recusa) {
            QWidget* foco = g.alvo == u"detalhe.linhas" && gradeDetalhe ? gradeDetalhe : grade;
            if (!g.campo.isEmpty() && selecionaColuna) selecionaColuna(c, g.campo);
            Mensagem((g.semApelido ? QString() : UsuarioLogado) + Preenche(g.mensagem, c), QStringLiteral("Atenção"),
                     g.erro ? QStringLiteral("ERRO") : QStringLiteral("OK"), 0, 0, 0, 0, foco);
            AbortaSilenciosamente();
        }
    }
}

// ---- the detail grid ------------------------------------------------------------------------------

bool TTabela::IncluirDetalhe(Consulta& d) {
    // Answers true only when a new line is open and filled, and false when the detail is closed or
    // adding is not allowed. A line lacking its company ends the call with a message instead.
    if (!d.ativo()) return false;
    if (podeIncluir && !podeIncluir()) return false;
    // Only a component (a line with its code) needs the company it debits.
    if (&d == &AuxGen && tabelaDe(d) == u"kitprima" && !d.vazio() && !Valor(d, QStringLiteral("codigo")).isEmpty() &&
        Valor(d, QStringLiteral("empresabaixa")).isEmpty()) {
        Mensagem(UsuarioLogado + S(" empresa não pode ficar em branco !!!"), QStringLiteral("Atenção"),
                 QStringLiteral("OK"), 0, 0, 0, 0, gradeDetalhe ? gradeDetalhe : grade);
        AbortaSilenciosamente();
    }
    d.anexa();
    // The append may not have led to a new line, and filling the defaults then would write over an
    // existing one.
    if (d.estado() != EstadoConsulta::Insercao) return false;
    AuxDepoisIncluir(d);
    return true;
}

// Gives a new line its link to the header and its starting values. The link has to be there before
// the save, because the line is found under its header by these columns.
void TTabela::AuxDepoisIncluir(Consulta& d) {
    auto copia = [&d](const char* destino, const QString& valor) {
        if (d.temCampo(S(destino))) d.define(S(destino), valor);
    };
    auto cab = [this](const char* coluna) { return Valor(TabGen, S(coluna)); };
    // This one hangs on the result centre and not on the generic header, so its values come from
    // the `ccustop` dataset.
    if (d.nome() == u"AuxPrisec") {
        Consulta* centro = conjunto(QStringLiteral("ccustop"));
        if (centro && centro->ativo() && !centro->vazio()) {
            copia("principal", Valor(*centro, QStringLiteral("descricao")));
            copia("id_centroresultado", Valor(*centro, QStringLiteral("id_centroresultado")));
        }
        return;
    }
    // Without a header row there is nothing to link the line to, so it stays as it is.
    if (&d != &AuxGen || !TabGen.ativo() || TabGen.vazio()) return;
    const QString tabela = tabelaDe(d);
    if (tabela == u"pesquisaperdet") {
        copia("id_pergunta", cab("recno"));
    } else if (tabela == u"estoquepreco") {
        copia("TabelaCodigo", cab("TabelaCodigo"));
        copia("Empresa", cab("Empresa"));
    } else if (tabela == u"kitprima") {
        copia("Empresa", cab("Empresa"));
        copia("codigoProduto", cab("codigoProduto"));
        // Repeats the company of the component saved last, and the first time takes the kit's own.
        copia("EmpresaBaixa", UltimaEmpresaBaixa.trimmed().isEmpty() ? cab("Empresa") : UltimaEmpresaBaixa);
    } else if (tabela == u"kitprocesso") {
        copia("Empresa", cab("Empresa"));
        copia("codigoProduto", cab("codigoProduto"));
        // One is the least RegraPassoProducao accepts, and Gravado removes the kit's steps that
        // have no quantity.
        copia("qtde", QStringLiteral("1"));
    }
}

// Deletes the current line in one transaction with the clean-up of Gravado. False means that
// nothing was deleted; after a failed attempt the reason has already been shown.
bool TTabela::ExcluirDetalhe(Consulta& d) {
    if (!d.ativo() || d.vazio()) return false;
    const QString tabela = tabelaDe(d);
    QString falha, motivo;
    bool confirmada = false;
    {
        // The block ends the transaction before the messages and the new reading, so no lock is
        // held while the person reads.
        Transacao t(*rede_);
        bool ok = t.iniciada() && d.apaga();
        if (ok) ok = Gravado(d, tabela, &falha);
        if (ok) confirmada = t.confirma();
        if (!confirmada) {
            // Read inside the block, because the rollback at its end clears the connection's
            // error. The dataset's own error is used when the connection has none.
            if (falha.isEmpty()) falha = rede_->erro().mensagem.isEmpty() ? d.erro().mensagem : rede_->erro().mensagem;
            motivo = MotivoFalhaBanco(rede_->erro().houve() ? rede_->erro() : d.erro());
        }
    }
    if (!confirmada) {
        // Brings back on screen the line the dataset had already dropped, since the rollback kept
        // it in the table.
        d.atualiza();
        // The server's text is the log's; the person reads the reason.
        RegistraLog(QStringLiteral("Exclusão desfeita"), tabela + QStringLiteral(": ") + falha);
        Mensagem(UsuarioLogado + S(", não foi possível excluir, nenhuma alteração foi feita: ") + motivo + S(" !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("ERRO"));
        return false;
    }
    // The kit's header sits in the table that was just changed, so it is read again and found by
    // its recno before the lines are read.
    if (tabela == u"kitprima" || tabela == u"kitprocesso") {
        const QString cabecalho = Valor(TabGen, QStringLiteral("recno"));
        TabGen.atualiza();
        TabGen.localiza(QStringLiteral("recno"), cabecalho, LocalizaSemCaixa);
    }
    d.atualiza();
    return true;
}
