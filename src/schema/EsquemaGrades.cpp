/*
 * Declares eleven stock-detail tables of the shared database and enters them in the schema
 * registry. The column strings are joined with their indexes and repair statements into one static
 * list, and both the registration and the two creation functions take their entries from it. Ten
 * tables are registered as plain declarations; grademovimento is registered through its own
 * function, because an empty copy of it has to be dropped before the declaration runs. Both
 * creation functions do nothing and report success while FormProceda is null.
 */
#include "schema/EsquemaGrades.h"

#include "core/Proceda.h"
#include "platform/db/Conexao.h"
#include "schema/Declaracao.h"
#include "schema/ExecutoresEsquema.h"

#include <stdexcept>

namespace {

const char* const Colunas_gradedesc1 =
        "Recno int, GradeDesc1 varchar(30)";

const char* const Colunas_gradedesc2 =
        "Recno int, GradeDesc2 varchar(30)";

const char* const Colunas_grade =
        "Recno int, id_estoque int, id_GradeDesc1 int, id_GradeDesc2 int, CodigoFornecedor varchar(22)";

const char* const Colunas_grademovimento =
        "Recno int, Empresa varchar(15), Numero varchar(20), Maquina varchar(2), Codigo varchar(11), "
        "id_vendadet varchar(20), id_grade int, tipo varchar(1), qtde double(10,4)";

const char* const Colunas_kit =
        "Recno int, KitCodigo varchar(10), CodigoProduto varchar(60), Kitqtde int, "
        "KitDoubleQtde double(16,4), TipoPreco varchar(30), Descricao varchar(30), Valor double(16,4), "
        "Empresa varchar(15), Sequencia varchar(10), imfast int, codimgtablet varchar(3), "
        "imgtablet longblob";

const char* const Colunas_seriecp =
        "Recno int, Empresa varchar(15), Numero varchar(20), Maquina varchar(2), Codigo varchar(11), "
        "CodigoBarra varchar(22), Contagem varchar(1)";

const char* const Colunas_serievn =
        "Recno int, Empresa varchar(15), Numero varchar(20), Maquina varchar(2), Codigo varchar(11), "
        "CodigoBarra varchar(22), Contagem varchar(1)";

// Has the columns of seriecp and serievn except Contagem, so rows copied from either of those
// tables need a named column list.
const char* const Colunas_serie =
        "Recno int, Empresa varchar(15), Numero varchar(20), Maquina varchar(2), Codigo varchar(11), "
        "CodigoBarra varchar(22)";

const char* const Colunas_validade =
        "Recno int, Empresa varchar(15), Codigo varchar(11), NumeroSerie varchar(22), Lote varchar(10), "
        "Validade date, Saldo double(16,4)";

const char* const Colunas_saldohst =
        "Recno int, Codigo varchar(11), Descricao varchar(80), Empresa varchar(15), unidade varchar(3), "
        "Saldo double(16,4)";

const char* const Colunas_transfere =
        "Recno int, Codigo varchar(11), transfere char(1), Descricao varchar(80), "
        "CodigoFornecedor varchar(22), Unidade varchar(3), Fornecedor varchar(60), "
        "PrecoCusto double(16,4), minimoOrigem double(16,4), SaldoOrigem double(16,4), "
        "DisponivelOrigem double(16,4), minimoDestino double(16,4), SaldoDestino double(16,4), "
        "sugestao double(16,4), Peso double(16,4), QtdeRelacionada double(16,4)";

std::vector<DeclaracaoTabela> Monta() {
    std::vector<DeclaracaoTabela> v;
    v.push_back(DeclaracaoRede("GradeDesc1", Colunas_gradedesc1, {IndiceDe("GradeDesc1", "GradeDesc1")}));
    v.push_back(DeclaracaoRede("GradeDesc2", Colunas_gradedesc2, {IndiceDe("GradeDesc2", "GradeDesc2")}));
    v.push_back(DeclaracaoRede("Grade", Colunas_grade, {IndiceDe("id_estoque", "id_estoque"), IndiceDe("CodigoFornecedor", "CodigoFornecedor")}));
    {
        // The repair touches only rows whose numero is still null, so a row that already has its
        // document keeps it on later runs. The inner join passes over a quantity row whose
        // id_vendadet matches no vendadet.recno, and that row keeps its nulls.
        auto d = DeclaracaoRede("grademovimento", Colunas_grademovimento, {IndiceDe("id_venid_gra", "id_vendadet, id_grade")});
        // rows written before the document columns existed take them from their line
        d.reparos << QStringLiteral(
            "update grademovimento inner join vendadet on vendadet.recno=grademovimento.id_vendadet"
            " set grademovimento.empresa=vendadet.empresa,grademovimento.numero=vendadet.numero,"
            "grademovimento.maquina=vendadet.maquina,grademovimento.codigo=vendadet.codigo where grademovimento.numero is null");
        v.push_back(std::move(d));
    }
    {
        auto d = DeclaracaoRede("kit", Colunas_kit, {IndiceDe("kitcodigo", "KitCodigo"), IndiceDe("kitcodigoemp", "KitCodigo, empresa")});
        // Copies the whole-number quantity into the decimal column only where the latter is null:
        // a Kitqtde of 3 becomes 3.0000, while a KitDoubleQtde of 2.5 already stored is not
        // overwritten.
        d.reparos << QStringLiteral("update kit set KitDoubleQtde=KitQtde where KitDoubleQtde is null");
        v.push_back(std::move(d));
    }
    v.push_back(DeclaracaoRede("seriecp", Colunas_seriecp, {IndiceDe("empcodcp", "CodigoBarra, empresa")}));
    v.push_back(DeclaracaoRede("serievn", Colunas_serievn, {IndiceDe("empcodvn", "CodigoBarra, codigo, empresa")}));
    v.push_back(DeclaracaoRede("serie", Colunas_serie, {IndiceDe("empcodse", "codigo, empresa"), IndiceDe("empcodbarse", "codigobarra, empresa")}));
    v.push_back(DeclaracaoRede("Validade", Colunas_validade, {IndiceDe("EmpNumeroCodigo", "Empresa, Codigo, Lote")}));
    v.push_back(DeclaracaoRede("saldohst", Colunas_saldohst, {IndiceDe("codigoEmp", "codigo, Empresa")}));
    v.push_back(DeclaracaoRede("transfere", Colunas_transfere));
    return v;
}

} // namespace

// Built on the first call and kept for the life of the program, so references to its entries stay
// valid.
const std::vector<DeclaracaoTabela>& DeclaracoesGrades() {
    static const std::vector<DeclaracaoTabela> v = Monta();
    return v;
}

// The drop needs both conditions, existing and without rows; a table with even one row goes
// straight to the declaration. A failed drop does not stop the declaration from running, but the
// result stays false because both outcomes are combined in ok.
bool CriaGradeMovimento() {
    bool ok = true;
    if (!FormProceda) return ok;
    if (ExisteTabelaBanco(ConexaoZelvarRede(), QStringLiteral("grademovimento")) && TabelaSemLinhas(ConexaoZelvarRede(), QStringLiteral("grademovimento")))
        ok &= ExecutaRedeSemJournal(QStringLiteral("drop table if exists grademovimento"));
    ok &= ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesGrades(), "grademovimento"));
    return ok;
}

bool CriaTransfere() {
    bool ok = true;
    if (FormProceda) ok &= ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesGrades(), "transfere"));
    return ok;
}

void RegistraEsquemaGrades() {
    for (const auto& d : DeclaracoesGrades()) {
        // Registering this key as a plain declaration would skip the drop of the empty table, so
        // it must stay bound to CriaGradeMovimento.
        if (d.chave == u"grademovimento")
            RegistraFuncaoDeclaracao(d.chave, [] { return CriaGradeMovimento(); });
        else RegistraDeclaracao(d);
    }
}
