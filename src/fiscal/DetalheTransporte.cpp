/*
 * Turns the choices made on a CT-e or MDF-e desk into statements and steps, without opening a
 * window or writing a row. A list and its key become a select, and a level of the
 * referenced-document chain becomes either an opener with arguments or a refusal. The list named
 * in that step is then read again through the same select builder, so the key an opener receives
 * and the key its list filters by must be the same value. Just the count of access keys touches
 * the database; the other functions work from their arguments alone and share no state.
 */
#include "fiscal/DetalheTransporte.h"

#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"

namespace fiscal {

// Key and kind are quoted first and then placed by a single two-argument arg() call, which fills
// both places in one pass, so a key that happens to contain "%2" is not expanded again. Lists that
// belong to one kind of document have that kind written in the statement and take the key alone.
QString SqlListaTransporte(TipoTransporte tipo, ListaTransporte lista, const QString& chave) {
    const QString k = CitaTextoSql(chave);
    const QString t = CitaTextoSql(Definicao(tipo).tipo);
    using L = ListaTransporte;
    switch (lista) {
    case L::Condutores: return QStringLiteral("select *from condutores where id_tabela=%1 and tipo=%2").arg(k, t);
    // The link row's recno comes out as recnoreboque, apart from whatever columns VeiculoFiscal.*
    // brings, so the link can be told from the vehicle it points to.
    case L::Reboque:
        return QStringLiteral("select relacaoreboque.recno recnoreboque,VeiculoFiscal.* from relacaoreboque  inner join "
                              "VeiculoFiscal on VeiculoFiscal.id_veiculo=relacaoreboque.id_veiculo  where "
                              "relacaoreboque.id_Tabela=%1 and relacaoreboque.tipo=%2")
            .arg(k, t);
    case L::ValePedagio:
        return QStringLiteral("select * from valepedagio where id_Tabela=%1 and tipo=%2 order by recno desc").arg(k, t);
    case L::Referenciada: return QStringLiteral("select *from notareferencia where id_tabela=%1 and tipo=%2").arg(k, t);
    // Transport units and cargo units share one table, and destino tells them apart. It also
    // changes what id_referencia holds: with 'T' it is the referenced document, with 'C' the
    // transport unit above. Without the destino filter, equal ids of the two levels would mix in
    // one list.
    case L::UnidadeTransporte:
        return QStringLiteral("select *from unidadetransportecarga where id_referencia=%1 and tipo=%2 and destino ='T'")
            .arg(k, t);
    // The three seal lists also share a table. The column id_undtransporte holds the id of a
    // transport unit, a cargo unit or the document itself, according to destinolacre, so the two
    // must be read together.
    case L::LacresUnidadeTransp:
        return QStringLiteral("select *from lacres where id_undtransporte=%1 and tipo=%2 and destinolacre='Transporte'")
            .arg(k, t);
    case L::UnidadeDeCarga:
        return QStringLiteral("select *from unidadetransportecarga where id_referencia=%1 and tipo=%2 and destino ='C'")
            .arg(k, t);
    case L::LacresUnidadeCarga:
        return QStringLiteral("select *from lacres where id_undtransporte=%1 and tipo=%2 and destinolacre='Carga'").arg(k, t);
    case L::LacresCabecalho:
        return QStringLiteral("select *from lacres where id_undtransporte=%1 and tipo=%2 and destinolacre='Cabeçalho'")
            .arg(k, t);
    case L::CpfCnpjDownload:
        return QStringLiteral("select * from autorizadownload where id_tabela=%1 and tipo=%2 order by recno desc").arg(k, t);
    // From here on the kind is fixed in the text, or absent for the traction vehicle, so the tipo
    // argument has no effect on these lists.
    case L::Carregamento:
        return QStringLiteral("select *from localcargadescarga where id_tabela=%1 and tipo='MDFe' and cargadescarga='C'").arg(k);
    case L::Descarregamento:
        return QStringLiteral("select *from localcargadescarga where id_tabela=%1 and tipo='MDFe' and cargadescarga='D'").arg(k);
    case L::VeiculoTracao: return QStringLiteral("select *from VeiculoFiscal where id_veiculo=%1").arg(k);
    case L::UfPercurso: return QStringLiteral("select *from UfPercurso where id_tabela=%1 and tipo='MDFe'").arg(k);
    case L::Passagem: return QStringLiteral("select *from codpass where id_tabela=%1 and tipo='CTe'").arg(k);
    case L::ObsContribuinte: return QStringLiteral("select *from obscontribuinte where id_tabela=%1 and tipo='CTe'").arg(k);
    case L::ObsFisco: return QStringLiteral("select *from obsfisco where id_tabela=%1 and tipo='CTe'").arg(k);
    case L::OrdemColeta: return QStringLiteral("select *from ordemcoleta where id_tabela=%1 and tipo='CTe'").arg(k);
    case L::InfQtdeCarga:
        return QStringLiteral("select * from detalhecarga where id_tabela=%1 and tipo='CTe' order by recno desc").arg(k);
    case L::Seguro: return QStringLiteral("select *from Seguro where id_tabela=%1 and tipo='CTe' order by recno desc").arg(k);
    }
    return {};
}

// Lists told apart by destino, destinolacre or cargadescarga give the same table name here, so the
// name alone does not identify a list's rows; a delete needs the current row's own key as well.
QString TabelaListaTransporte(ListaTransporte lista) {
    using L = ListaTransporte;
    switch (lista) {
    case L::Condutores: return QStringLiteral("condutores");
    case L::ValePedagio: return QStringLiteral("valepedagio");
    case L::Referenciada: return QStringLiteral("notareferencia");
    case L::UnidadeTransporte:
    case L::UnidadeDeCarga: return QStringLiteral("unidadetransportecarga");
    case L::LacresUnidadeTransp:
    case L::LacresUnidadeCarga:
    case L::LacresCabecalho: return QStringLiteral("lacres");
    case L::CpfCnpjDownload: return QStringLiteral("autorizadownload");
    case L::Carregamento:
    case L::Descarregamento: return QStringLiteral("localcargadescarga");
    case L::UfPercurso: return QStringLiteral("ufpercurso");
    case L::Passagem: return QStringLiteral("codpass");
    case L::ObsContribuinte: return QStringLiteral("obscontribuinte");
    case L::ObsFisco: return QStringLiteral("obsfisco");
    case L::OrdemColeta: return QStringLiteral("ordemcoleta");
    case L::InfQtdeCarga: return QStringLiteral("detalhecarga");
    case L::Seguro: return QStringLiteral("seguro");
    // Both lists show rows of VeiculoFiscal, the vehicle register. Naming that table here would
    // make a delete remove the vehicle itself instead of its tie to the document.
    case L::Reboque:
    case L::VeiculoTracao: return {};
    }
    return {};
}

// The step starts empty and is returned as it stands when a level has nothing to do, so the caller
// must look at mensagem and abre() before using the arguments; relida has a default value and
// proves nothing by itself. For example, with document "12" and unloading place "7", including a
// reference passes {"7", "MDFe"} for an MDF-e and {"12", "CTe"} for a CT-e.
PassoCadeia InclusaoCadeia(TipoTransporte tipo, NivelCadeia nivel, const EstadoCadeia& e) {
    const QString kind = Definicao(tipo).tipo;
    const bool mdfe = tipo == TipoTransporte::MDFe;
    PassoCadeia p;
    switch (nivel) {
    case NivelCadeia::Descarregamento:
        if (!mdfe || e.idDocumento.isEmpty()) return p;
        p.abridor = QStringLiteral("Editarlocalcargadescarga");
        p.argumentos = {e.idDocumento, kind, QStringLiteral("D")};
        p.relida = ListaTransporte::Descarregamento;
        return p;
    case NivelCadeia::Referenciada:
        if (e.idDocumento.isEmpty()) return p;
        // An MDF-e's references hang from an unloading place, so one must exist first. A CT-e's
        // hang from the document itself and skip this test.
        if (mdfe && !e.temDescarregamento) {
            p.mensagem = QStringLiteral(", é necessário incluir um município para que seja referênciada uma nota!");
            return p;
        }
        p.abridor = QStringLiteral("EditarReferenciada");
        // The first argument becomes the parent key of the reference. For the MDF-e it has to be
        // the place's recno, because ContaChavesMdfe joins notareferencia.id_tabela to that recno.
        p.argumentos = {mdfe ? e.recnoDescarregamento : e.idDocumento, kind};
        p.relida = ListaTransporte::Referenciada;
        return p;
    case NivelCadeia::UnidadeTransporte:
        // A missing parent ends in silence here and at the transport seals, while the two cargo
        // levels below answer with a message.
        if (!e.temReferenciada) return p;
        p.abridor = QStringLiteral("EditarunidadeTransporteCarga");
        p.argumentos = {e.idReferencia, kind, QStringLiteral("T")};
        p.relida = ListaTransporte::UnidadeTransporte;
        return p;
    case NivelCadeia::LacresTransporte:
        if (!e.temUnidadeTransporte) return p;
        p.abridor = QStringLiteral("EditarLacres");
        p.argumentos = {e.idUnidadeTransporte, kind, QStringLiteral("Transporte")};
        p.relida = ListaTransporte::LacresUnidadeTransp;
        return p;
    case NivelCadeia::UnidadeCarga:
        if (!e.temUnidadeTransporte) {
            p.mensagem =
                QStringLiteral(", é necessário incluir uma unidade de transporte antes de incluir a unidade de carga!");
            return p;
        }
        p.abridor = QStringLiteral("EditarunidadeTransporteCarga");
        // The opener is the one used for transport units; the "C" and the transport unit's id as
        // parent are what make the new row a cargo unit, matching the filter of UnidadeDeCarga.
        p.argumentos = {e.idUnidadeTransporte, kind, QStringLiteral("C")};
        p.relida = ListaTransporte::UnidadeDeCarga;
        return p;
    case NivelCadeia::LacresCarga:
        if (!e.temUnidadeCarga) {
            p.mensagem = QStringLiteral(", é necessário incluir uma unidade de carga antes de continuar!");
            return p;
        }
        p.abridor = QStringLiteral("EditarLacres");
        p.argumentos = {e.idUnidadeCarga, kind, QStringLiteral("Carga")};
        p.relida = ListaTransporte::LacresUnidadeCarga;
        return p;
    }
    return p;
}

QString PerguntaExclusaoCadeia(NivelCadeia nivel) {
    switch (nivel) {
    case NivelCadeia::Descarregamento: return QStringLiteral("Deseja excluir o município selecionado?");
    case NivelCadeia::Referenciada: return QStringLiteral("Deseja excluir a referência selecionada?");
    case NivelCadeia::UnidadeTransporte: return QStringLiteral("Deseja excluir aunidade de transporte selecionada?");
    case NivelCadeia::LacresTransporte:
    case NivelCadeia::LacresCarga: return QStringLiteral("Deseja excluir o lacre selecionado?");
    case NivelCadeia::UnidadeCarga: return QStringLiteral("Deseja excluir a unidade de carga selecionada?");
    }
    return {};
}

// These pairs must agree with the relida set in InclusaoCadeia, so that a delete works on the same
// list an include refreshes. A new level has to be added in both places and in
// PerguntaExclusaoCadeia.
ListaTransporte ListaDoNivel(NivelCadeia nivel) {
    switch (nivel) {
    case NivelCadeia::Descarregamento: return ListaTransporte::Descarregamento;
    case NivelCadeia::Referenciada: return ListaTransporte::Referenciada;
    case NivelCadeia::UnidadeTransporte: return ListaTransporte::UnidadeTransporte;
    case NivelCadeia::LacresTransporte: return ListaTransporte::LacresUnidadeTransp;
    case NivelCadeia::UnidadeCarga: return ListaTransporte::UnidadeDeCarga;
    case NivelCadeia::LacresCarga: return ListaTransporte::LacresUnidadeCarga;
    }
    return ListaTransporte::Referenciada;
}

// The database does the counting and returns one row per model. With three keys whose digits 21-22
// are "55" and two with "57", the result is nfe = 3 and cte = 2.
ContagemChaves ContaChavesMdfe(Conexao& conexao, const QString& idMdfe) {
    ContagemChaves r;
    Consulta q(&conexao);
    // SQL's substring counts from 1, so (chave,21,2) takes digits 21 and 22. The join requires
    // equal tipo on both sides and the where fixes it to 'MDFe', which keeps out a CT-e reference
    // whose id_tabela happens to equal the recno of a place.
    q.setSql(QStringLiteral("select modelo,count(*) qtde from (    select substring(chave,21,2) as modelo from notareferencia"
                            "    inner join localcargadescarga on localcargadescarga.recno=notareferencia.id_tabela and "
                            "                                    localcargadescarga.id_tabela=%1 and "
                            "                                    localcargadescarga.tipo=notareferencia.tipo and "
                            "localcargadescarga.cargadescarga='D'    where notareferencia.tipo='MDFe') as x group by modelo")
                 .arg(CitaTextoSql(idMdfe)));
    // A failed query gives the same zeros as an MDF-e without keys; the caller cannot tell them
    // apart.
    if (!q.abre()) return r;
    for (q.primeiro(); !q.eof(); q.proximo()) {
        const QString modelo = q.campo(u"modelo").comoTexto();
        const int n = int(q.campo(u"qtde").comoInteiro());
        // Other models, and keys too short to have these digits, are left out of both counts.
        if (modelo == u"57") r.cte = n;
        else if (modelo == u"55") r.nfe = n;
    }
    return r;
}

QStringList UnidadesCargaCte() {
    return {QStringLiteral("M3"), QStringLiteral("KG"), QStringLiteral("TON"), QStringLiteral("UND"), QStringLiteral("LITROS"),
            QStringLiteral("MMBTU")};
}

QStringList ResponsaveisSeguroCte() {
    return {QStringLiteral("Remetente"), QStringLiteral("Expedidor"),    QStringLiteral("Recebedor"),
            QStringLiteral("Destinatário"), QStringLiteral("Emitente CTe"), QStringLiteral("Tomador Serviço")};
}

// Not interchangeable with UnidadesCargaCte: litres are "LT" here and "LITROS" there, and MMBTU is
// absent.
QStringList UnidadesPesoMdfe() {
    return {QStringLiteral("LT"), QStringLiteral("KG"), QStringLiteral("M3"), QStringLiteral("TON"), QStringLiteral("UND")};
}

}  // namespace fiscal
