<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="pt_BR">
<context>
    <name>AlarmRecordPrinter</name>
    <message>
        <source>39-Teste periodico</source>
        <translation>39-Periodic test</translation>
    </message>
</context>
<context>
    <name>CalPage</name>
    <message>
        <source>PTT ON - FREQ.CENTRAL</source>
        <translation>PTT ON - CENTER FREQ.</translation>
    </message>
    <message>
        <source>PTT-ON-1 PREAMBULO</source>
        <translation>PTT-ON-1 PREAMBLE</translation>
    </message>
    <message>
        <source>PTT Desvio - PN9</source>
        <translation>PTT Deviation - PN9</translation>
    </message>
    <message>
        <source>PTT TOOGLE</source>
        <translation>PTT TOGGLE</translation>
    </message>
    <message>
        <source>Varre Frequencia</source>
        <translation>Scan Frequency</translation>
    </message>
    <message>
        <source>Varre Canais</source>
        <translation>Scan Channels</translation>
    </message>
    <message>
        <source>LE TOM</source>
        <translation>READ TONE</translation>
    </message>
    <message>
        <source>DESLIGA TOM</source>
        <translation>TONE OFF</translation>
    </message>
    <message>
        <source>TOM</source>
        <translation>TONE</translation>
    </message>
</context>
<context>
    <name>ConfigDiffDialog</name>
    <message>
        <source>rádio %1</source>
        <translation>radio %1</translation>
    </message>
    <message>
        <source>rádio</source>
        <translation>radio</translation>
    </message>
    <message>
        <source>Comparação: %1 × %2</source>
        <translation>Comparison: %1 × %2</translation>
    </message>
    <message>
        <source>Campo</source>
        <translation>Field</translation>
    </message>
    <message>
        <source>Arquivo</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Rádio</source>
        <translation>Radio</translation>
    </message>
    <message>
        <source>(não informado)</source>
        <translation>(not reported)</translation>
    </message>
    <message>
        <source>(ausente na resposta)</source>
        <translation>(not in the reply)</translation>
    </message>
    <message>
        <source>Iguais</source>
        <translation>No differences</translation>
    </message>
    <message>
        <source>1 campo diferente</source>
        <translation>1 field differs</translation>
    </message>
    <message>
        <source>%1 campos diferentes</source>
        <translation>%1 fields differ</translation>
    </message>
    <message>
        <source>Fechar</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>ConfigFileActions</name>
    <message>
        <source>Configuração (*.json);;Todos (*)</source>
        <translation>Configuration (*.json);;All files (*)</translation>
    </message>
    <message>
        <source>Arquivo não pôde ser lido: %1</source>
        <translation>File could not be read: %1</translation>
    </message>
    <message>
        <source>Arquivo %1 recusado: %2</source>
        <translation>File %1 refused: %2</translation>
    </message>
    <message>
        <source>Nenhuma configuração lida do rádio: leia-a com LOCAL READ ou REMOTE READ antes de salvar</source>
        <translation>No configuration read from the radio: read it with LOCAL READ or REMOTE READ before saving</translation>
    </message>
    <message>
        <source>Salvar configuração</source>
        <translation>Save configuration</translation>
    </message>
    <message>
        <source>Arquivo %1 não pôde ser gravado: %2</source>
        <translation>File %1 could not be written: %2</translation>
    </message>
    <message>
        <source>Configuração salva em %1</source>
        <translation>Configuration saved to %1</translation>
    </message>
    <message>
        <source>Abrir configuração</source>
        <translation>Open configuration</translation>
    </message>
    <message>
        <source>Arquivo %1 carregado nos campos, nada enviado: WRITE CONFIG grava no rádio</source>
        <translation>File %1 loaded into the fields, nothing sent: WRITE CONFIG writes them to the radio</translation>
    </message>
    <message>
        <source>Sem item na página, campos mantidos: %1</source>
        <translation>No item on the page, fields kept: %1</translation>
    </message>
    <message>
        <source>Comparar com arquivo</source>
        <translation>Compare with file</translation>
    </message>
</context>
<context>
    <name>ConfigPage</name>
    <message>
        <source>36v (Mestre)</source>
        <translation>36V (Master)</translation>
    </message>
    <message>
        <source>Salvar…</source>
        <translation>Save…</translation>
    </message>
    <message>
        <source>Abrir…</source>
        <translation>Open…</translation>
    </message>
    <message>
        <source>Comparar…</source>
        <translation>Compare…</translation>
    </message>
    <message>
        <source>Salva em arquivo a última configuração lida do rádio</source>
        <translation>Saves the configuration last read from the radio to a file</translation>
    </message>
    <message>
        <source>Traz um arquivo para os campos gravados por WRITE CONFIG; nada é enviado</source>
        <translation>Loads a file into the fields WRITE CONFIG writes; nothing is sent</translation>
    </message>
    <message>
        <source>Lê o rádio de ID e compara com um arquivo</source>
        <translation>Reads the radio chosen in ID and compares it with a file</translation>
    </message>
    <message>
        <source>SURGARD com ACK</source>
        <translation>SURGARD with ACK</translation>
    </message>
    <message>
        <source>SURGARD sem ACK</source>
        <translation>SURGARD without ACK</translation>
    </message>
    <message>
        <source>ZENTRAVIS com ACK</source>
        <translation>ZENTRAVIS with ACK</translation>
    </message>
    <message>
        <source>ZENTRAVIS sem ACK</source>
        <translation>ZENTRAVIS without ACK</translation>
    </message>
    <message>
        <source>Protocolo</source>
        <translation>Protocol</translation>
    </message>
    <message>
        <source>Velocidade</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>Senha de no mínimo 4 caracteres</source>
        <translation>Password of at least 4 digits</translation>
    </message>
    <message>
        <source>SENHA</source>
        <translation>PASSWORD</translation>
    </message>
    <message>
        <source>GRAVA SENHA</source>
        <translation>WRITE PASSWORD</translation>
    </message>
    <message>
        <source>SENHA VIA RF</source>
        <translation>PASSWORD VIA RF</translation>
    </message>
    <message>
        <source>BARRAMENTO</source>
        <translation>BUS</translation>
    </message>
    <message>
        <source>Versão HW</source>
        <translation>HW Version</translation>
    </message>
    <message>
        <source>Cod Cliente</source>
        <translation>Customer Code</translation>
    </message>
    <message>
        <source>Gravar  Flash</source>
        <translation>Write Flash</translation>
    </message>
    <message>
        <source>RadioPasswordKey ausente no arquivo de chaves: senha não enviada</source>
        <translation>RadioPasswordKey missing from the key file: password not sent</translation>
    </message>
</context>
<context>
    <name>ConfigReplyDisplay</name>
    <message>
        <source>GW geral</source>
        <translation>General GW</translation>
    </message>
    <message>
        <source>Teste Per</source>
        <translation>Per. Test</translation>
    </message>
</context>
<context>
    <name>ConnPage</name>
    <message>
        <source>Conectar</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>Num/Asc-II</source>
        <translation>Num/ASCII</translation>
    </message>
    <message>
        <source>Hexa/Dec</source>
        <translation>Hex/Dec</translation>
    </message>
    <message>
        <source>16 bits Adresses</source>
        <translation>16-bit addresses</translation>
    </message>
    <message>
        <source>Idioma</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>&amp;Terminal</source>
        <translation>&amp;Terminal</translation>
    </message>
    <message>
        <source>Desconectar</source>
        <translation>Disconnect</translation>
    </message>
    <message>
        <source>Failed to store settings</source>
        <translation>Failed to store settings</translation>
    </message>
    <message>
        <source>A tradução para o inglês não pôde ser carregada</source>
        <translation>The English translation could not be loaded</translation>
    </message>
</context>
<context>
    <name>DtmfPage</name>
    <message>
        <source>Tira Gancho</source>
        <translation>Off Hook</translation>
    </message>
    <message>
        <source>Poe Gancho</source>
        <translation>On Hook</translation>
    </message>
    <message>
        <source>Silencio</source>
        <translation>Silence</translation>
    </message>
    <message>
        <source>Modo Continuo</source>
        <translation>Continuous Tone</translation>
    </message>
    <message>
        <source>Modo Pulsado</source>
        <translation>Pulsed Tone</translation>
    </message>
</context>
<context>
    <name>EncryptionPanel</name>
    <message>
        <source>Critografia</source>
        <translation>Encryption</translation>
    </message>
    <message>
        <source>Abre Hex</source>
        <translation>Open Hex</translation>
    </message>
    <message>
        <source>Criptografa</source>
        <translation>Encrypt</translation>
    </message>
    <message>
        <source>13 - SENVIX v6 (sem relé)</source>
        <translation>13 - SENVIX v6 (no relay)</translation>
    </message>
    <message>
        <source>14 - SENVIX v8 (com relé e duas seriais)</source>
        <translation>14 - SENVIX v8 (relay and two serial ports)</translation>
    </message>
    <message>
        <source>24 - VEXORIAN v4 - 18dB e 1W</source>
        <translation>24 - VEXORIAN v4 - 18dB and 1W</translation>
    </message>
    <message>
        <source>MESTRE</source>
        <translation>MASTER</translation>
    </message>
    <message>
        <source>BANCO B</source>
        <translation>BANK B</translation>
    </message>
    <message>
        <source>Abre arquivo HEX</source>
        <translation>Open HEX file</translation>
    </message>
    <message>
        <source>Arquivo Criptografado</source>
        <translation>Encrypted file</translation>
    </message>
    <message>
        <source>Arquivo Criptografado</source>
        <comment>the pane&apos;s line: the file was written</comment>
        <translation>File encrypted</translation>
    </message>
</context>
<context>
    <name>FirmwareEncryptor</name>
    <message>
        <source>%1 bytes abaixo de 0x08001000 deixados de fora (CPU STM32L0xx os mantém)</source>
        <translation>%1 bytes below 0x08001000 left out (CPU STM32L0xx keeps them)</translation>
    </message>
    <message>
        <source>Nenhum dado acima de 0x08001000 (%1 bytes abaixo deixados de fora; CPU STM32L0xx os mantém): nada foi gravado</source>
        <translation>No data above 0x08001000 (%1 bytes below left out; CPU STM32L0xx keeps them): nothing was written</translation>
    </message>
    <message>
        <source>Chave de criptografia ausente no arquivo de chaves: nada foi gravado</source>
        <translation>Encryption key missing from the key file: nothing was written</translation>
    </message>
    <message>
        <source>O arquivo de saída é o próprio arquivo de entrada: nada foi gravado</source>
        <translation>The output file is the input file itself: nothing was written</translation>
    </message>
    <message>
        <source>[%1] não é um arquivo comum: nada foi gravado</source>
        <translation>[%1] is not a regular file: nothing was written</translation>
    </message>
    <message>
        <source>[%1] não foi gravado: %2</source>
        <translation>[%1] was not written: %2</translation>
    </message>
</context>
<context>
    <name>FwPage</name>
    <message>
        <source>le flash</source>
        <translation>read flash</translation>
    </message>
    <message>
        <source>le flash 251</source>
        <translation>read flash 251</translation>
    </message>
    <message>
        <source>FLASH_PAGE126_OLD-Fixa</source>
        <translation>FLASH_PAGE126_OLD-Fixed</translation>
    </message>
    <message>
        <source>FLASH_PAGE127_OLD-Copia Fixa</source>
        <translation>FLASH_PAGE127_OLD-Fixed Copy</translation>
    </message>
    <message>
        <source>Muda Canal</source>
        <translation>Change Channel</translation>
    </message>
    <message>
        <source>ID COMANDO</source>
        <translation>COMMAND ID</translation>
    </message>
    <message>
        <source>ID DESTINO</source>
        <translation>TARGET ID</translation>
    </message>
    <message>
        <source>CANAL</source>
        <translation>CHANNEL</translation>
    </message>
    <message>
        <source>VOLTE PARA</source>
        <translation>RETURN TO</translation>
    </message>
    <message>
        <source>TEMPO (s)</source>
        <translation>TIME (s)</translation>
    </message>
    <message>
        <source>218 Muda Canal Temporizado</source>
        <translation>218 Timed Channel Change</translation>
    </message>
    <message>
        <source>Muda Canal 219</source>
        <translation>Change Channel 219</translation>
    </message>
    <message>
        <source>240 Mudança de canal via MESTRE</source>
        <translation>240 Channel change via MASTER</translation>
    </message>
    <message>
        <source>Atualiz.Viral</source>
        <translation>Viral Update</translation>
    </message>
    <message>
        <source>Consulta A.Viral</source>
        <translation>Query Viral Upd.</translation>
    </message>
    <message>
        <source>Cancela A.Viral</source>
        <translation>Cancel Viral Upd.</translation>
    </message>
    <message>
        <source>Consulta CRC FW</source>
        <translation>Query FW CRC</translation>
    </message>
</context>
<context>
    <name>GatewayPanel</name>
    <message>
        <source>CONECTAR</source>
        <translation>CONNECT</translation>
    </message>
    <message>
        <source>ALTER IP/PORT não enviado: MAC, IP e PORT passam de %1 bytes</source>
        <translation>ALTER IP/PORT not sent: MAC, IP and PORT exceed %1 bytes</translation>
    </message>
    <message>
        <source>Mais de %1 gateways responderam: os demais não foram listados</source>
        <translation>More than %1 gateways answered: the others were not listed</translation>
    </message>
    <message>
        <source>DESCONECTAR</source>
        <translation>DISCONNECT</translation>
    </message>
</context>
<context>
    <name>GpioPage</name>
    <message>
        <source>BAIXO (0)</source>
        <translation>LOW (0)</translation>
    </message>
    <message>
        <source>ALTO (1)</source>
        <translation>HIGH (1)</translation>
    </message>
    <message>
        <source>Erro CMD</source>
        <translation>CMD Error</translation>
    </message>
    <message>
        <source>PINO</source>
        <translation>PIN</translation>
    </message>
    <message>
        <source>NIVEL</source>
        <translation>LEVEL</translation>
    </message>
    <message>
        <source>LE PINO</source>
        <translation>READ PIN</translation>
    </message>
    <message>
        <source>VERIF PINO</source>
        <translation>CHECK PIN</translation>
    </message>
    <message>
        <source>ESCREVE PINO</source>
        <translation>WRITE PIN</translation>
    </message>
    <message>
        <source>CONFIG PINO</source>
        <translation>CONFIG PIN</translation>
    </message>
</context>
<context>
    <name>HexFault</name>
    <message>
        <source>Linha %1: Não começa com &apos;:&apos;</source>
        <translation>Line %1: does not start with &apos;:&apos;</translation>
    </message>
    <message>
        <source>Linha %1: registro incompleto</source>
        <translation>Line %1: incomplete record</translation>
    </message>
    <message>
        <source>Linha %1: caracteres após o checksum</source>
        <translation>Line %1: characters after the checksum</translation>
    </message>
    <message>
        <source>Checksum inválido na linha %1</source>
        <translation>Invalid checksum on line %1</translation>
    </message>
    <message>
        <source>Source file out of spec (linha %1, tipo %2)</source>
        <translation>Source file out of spec (line %1, type %2)</translation>
    </message>
    <message>
        <source>Arquivo sem registros Intel HEX</source>
        <translation>File has no Intel HEX records</translation>
    </message>
    <message>
        <source>Arquivo sem registro de fim</source>
        <translation>File has no end record</translation>
    </message>
    <message>
        <source>Arquivo sem dados para gravar</source>
        <translation>File has no data to program</translation>
    </message>
</context>
<context>
    <name>HexPreScan</name>
    <message>
        <source>Linha de CRC</source>
        <translation>CRC line</translation>
    </message>
</context>
<context>
    <name>LinkChart</name>
    <message>
        <source>Ruído mín–máx</source>
        <translation>Noise min–max</translation>
    </message>
    <message>
        <source>Margem sobre o ruído</source>
        <translation>Margin over noise</translation>
    </message>
    <message>
        <source>Sinal ida</source>
        <translation>Signal there</translation>
    </message>
    <message>
        <source>Sinal volta</source>
        <translation>Signal back</translation>
    </message>
    <message>
        <source>Ruído</source>
        <translation>Noise</translation>
    </message>
    <message>
        <source>Perdidos</source>
        <translation>Lost</translation>
    </message>
    <message>
        <source>O teste inteiro</source>
        <translation>The whole test</translation>
    </message>
    <message>
        <source>Ao vivo</source>
        <translation>Live</translation>
    </message>
    <message>
        <source>Segue os últimos minutos</source>
        <translation>Follows the last minutes</translation>
    </message>
    <message>
        <source>dd/MM HH:mm</source>
        <comment>time axis over days</comment>
        <translation>MM-dd HH:mm</translation>
    </message>
</context>
<context>
    <name>LinkQualityWindow</name>
    <message>
        <source>Qualidade do enlace</source>
        <translation>Link quality</translation>
    </message>
    <message>
        <source>Teste de enlace</source>
        <translation>Link test</translation>
    </message>
    <message>
        <source>Malha</source>
        <translation>Mesh</translation>
    </message>
</context>
<context>
    <name>LinkStatusLines</name>
    <message>
        <source>Conectado ao IP %1 PORTA %2</source>
        <translation>Connected to IP %1 PORT %2</translation>
    </message>
    <message>
        <source>Erro TCP/IP</source>
        <translation>TCP/IP error</translation>
    </message>
    <message>
        <source>TCP/IP Desconectado</source>
        <translation>TCP/IP disconnected</translation>
    </message>
</context>
<context>
    <name>LinkTestTab</name>
    <message>
        <source>Rádio repetidor (vazio: direto)</source>
        <translation>Relay radio (empty: direct)</translation>
    </message>
    <message>
        <source>RSSI REMOTO</source>
        <translation>REMOTE RSSI</translation>
    </message>
    <message>
        <source>RUÍDO</source>
        <translation>NOISE</translation>
    </message>
    <message>
        <source>Medir ruído</source>
        <translation>Measure noise</translation>
    </message>
    <message>
        <source>Mostrar no terminal</source>
        <translation>Show in terminal</translation>
    </message>
    <message>
        <source>Iniciar</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Parar</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Marcar</source>
        <translation>Mark</translation>
    </message>
    <message>
        <source>Marca este instante no gráfico e no CSV</source>
        <translation>Marks this moment on the chart and in the CSV</translation>
    </message>
    <message>
        <source>Exportar CSV…</source>
        <translation>Export CSV…</translation>
    </message>
    <message>
        <source>Destino</source>
        <translation>Target</translation>
    </message>
    <message>
        <source>Via</source>
        <translation>Via</translation>
    </message>
    <message>
        <source>Teste</source>
        <translation>Test</translation>
    </message>
    <message>
        <source>Intervalo</source>
        <translation>Interval</translation>
    </message>
    <message>
        <source>Quantidade</source>
        <translation>Count</translation>
    </message>
    <message>
        <source>Concluído</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>Interrompido</source>
        <translation>Interrupted</translation>
    </message>
    <message>
        <source>0 (até parar)</source>
        <translation>0 (until stopped)</translation>
    </message>
    <message>
        <source>Pede o ruído ao rádio a cada %1 medidas, para mostrar a margem</source>
        <translation>Asks the radio for its noise every %1 samples, to show the margin</translation>
    </message>
    <message>
        <source>mín</source>
        <translation>min</translation>
    </message>
    <message>
        <source>méd</source>
        <translation>mean</translation>
    </message>
    <message>
        <source>máx</source>
        <translation>max</translation>
    </message>
    <message>
        <source>desvio</source>
        <translation>std dev</translation>
    </message>
    <message>
        <source>Enviados</source>
        <translation>Sent</translation>
    </message>
    <message>
        <source>Respondidos</source>
        <translation>Answered</translation>
    </message>
    <message>
        <source>Perda (%)</source>
        <translation>Loss (%)</translation>
    </message>
    <message>
        <source>Retentativas ida/volta</source>
        <translation>Retries there/back</translation>
    </message>
    <message>
        <source>Sinal ida (dBm)</source>
        <translation>Signal there (dBm)</translation>
    </message>
    <message>
        <source>Sinal volta (dBm)</source>
        <translation>Signal back (dBm)</translation>
    </message>
    <message>
        <source>Ruído (dBm)</source>
        <translation>Noise (dBm)</translation>
    </message>
    <message>
        <source>Resposta (ms)</source>
        <translation>Response (ms)</translation>
    </message>
    <message>
        <source>Ida e volta, rádio (ms)</source>
        <translation>Round trip, radio (ms)</translation>
    </message>
    <message>
        <source>Pare a varredura da malha antes de iniciar o teste</source>
        <translation>Stop the mesh scan before starting the test</translation>
    </message>
    <message>
        <source>Nenhuma conexão aberta: conecte a porta serial ou um gateway (página CONN).</source>
        <translation>No connection open: connect the serial port or a gateway (CONN page).</translation>
    </message>
    <message>
        <source>Medindo…</source>
        <translation>Measuring…</translation>
    </message>
    <message>
        <source>Parado</source>
        <translation>Stopped</translation>
    </message>
    <message>
        <source>Não foi possível gravar %1: %2</source>
        <translation>Could not write %1: %2</translation>
    </message>
    <message>
        <source>Exportar CSV</source>
        <translation>Export CSV</translation>
    </message>
    <message>
        <source>enlace.csv</source>
        <translation>link.csv</translation>
    </message>
</context>
<context>
    <name>LoaderPage</name>
    <message>
        <source>CANCELA</source>
        <translation>CANCEL</translation>
    </message>
    <message>
        <source>Ack rápido</source>
        <translation>Fast ack</translation>
    </message>
    <message>
        <source>Estação de produção</source>
        <translation>Production station</translation>
    </message>
    <message>
        <source>Slots e Upgrade</source>
        <translation>Slots and Upgrade</translation>
    </message>
    <message>
        <source>Apaga Banco</source>
        <translation>Erase Bank</translation>
    </message>
    <message>
        <source>Le Status UPG FW</source>
        <translation>Read FW UPG Status</translation>
    </message>
    <message>
        <source>Força releitura radios</source>
        <translation>Force radio re-read</translation>
    </message>
    <message>
        <source>Desabilita UPG FW Auto</source>
        <translation>Disable Auto FW UPG</translation>
    </message>
    <message>
        <source>Libera UPG FW Auto</source>
        <translation>Enable Auto FW UPG</translation>
    </message>
    <message>
        <source>Abre arquivo ZVX</source>
        <translation>Open ZVX file</translation>
    </message>
    <message>
        <source>Arquivo Pronto para ser enviado</source>
        <translation>File ready to be sent</translation>
    </message>
    <message>
        <source>Registros %1 de %2   Decorrido %3   Restante %4</source>
        <translation>Records %1 of %2   Elapsed %3   Left %4</translation>
    </message>
</context>
<context>
    <name>LoraPage</name>
    <message>
        <source>LE LORA</source>
        <translation>READ LORA</translation>
    </message>
    <message>
        <source>PROGRAMA LORA</source>
        <translation>WRITE LORA</translation>
    </message>
    <message>
        <source>CLASSE</source>
        <translation>CLASS</translation>
    </message>
    <message>
        <source>CLASSE A</source>
        <translation>CLASS A</translation>
    </message>
    <message>
        <source>CLASSE B (RSV)</source>
        <translation>CLASS B (RSV)</translation>
    </message>
    <message>
        <source>CLASSE C</source>
        <translation>CLASS C</translation>
    </message>
    <message>
        <source>JANELA</source>
        <translation>WINDOW</translation>
    </message>
    <message>
        <source>PROGRAMA CLASSE</source>
        <translation>WRITE CLASS</translation>
    </message>
    <message>
        <source>VERIFICA CLASSE</source>
        <translation>CHECK CLASS</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Mensagem</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>Arquivo de chaves: %1</source>
        <translation>Key file: %1</translation>
    </message>
    <message>
        <source>Configurador Modbus</source>
        <translation>Modbus Configurator</translation>
    </message>
    <message>
        <source>[Log] Enabled=%1 não é on nem off: log ligado</source>
        <translation>[Log] Enabled=%1 is neither on nor off: log on</translation>
    </message>
    <message>
        <source>Log da sessão desligado: %1</source>
        <translation>Session log off: %1</translation>
    </message>
    <message>
        <source>Caractere &apos;%1&apos; não existe em Windows-1252: nada enviado</source>
        <translation>Character &apos;%1&apos; is not in Windows-1252: nothing sent</translation>
    </message>
</context>
<context>
    <name>MeshMap</name>
    <message>
        <source>dd/MM/yyyy HH:mm:ss</source>
        <comment>when a level was measured</comment>
        <translation>yyyy-MM-dd HH:mm:ss</translation>
    </message>
    <message>
        <source>Rádio %1
respondeu em %2</source>
        <translation>Radio %1
answered at %2</translation>
    </message>
    <message>
        <source>Rádio %1
sem resposta</source>
        <translation>Radio %1
no answer</translation>
    </message>
    <message>
        <source>Rádio %1
não consultado (ouvido por outros)</source>
        <translation>Radio %1
not asked (heard by others)</translation>
    </message>
    <message>
        <source>
ida (%1 ouve %2): %3, medido em %4</source>
        <translation>
there (%1 hears %2): %3, measured at %4</translation>
    </message>
    <message>
        <source>
volta (%1 ouve %2): %3, medido em %4</source>
        <translation>
back (%1 hears %2): %3, measured at %4</translation>
    </message>
    <message>
        <source>
volta: %1 não ouve %2</source>
        <translation>
back: %1 does not hear %2</translation>
    </message>
    <message>
        <source>
volta: desconhecida (%1 %2)</source>
        <translation>
back: unknown (%1 %2)</translation>
    </message>
    <message>
        <source>sem resposta</source>
        <translation>no answer</translation>
    </message>
    <message>
        <source>não consultado</source>
        <translation>not asked</translation>
    </message>
    <message>
        <source>
não ouvido nas últimas %1 pesquisa(s)</source>
        <translation>
not heard in the last %1 survey(s)</translation>
    </message>
    <message>
        <source>Nível (dBm)</source>
        <translation>Level (dBm)</translation>
    </message>
    <message>
        <source>%1 a %2</source>
        <translation>%1 to %2</translation>
    </message>
    <message>
        <source>sem nível</source>
        <translation>no level</translation>
    </message>
    <message>
        <source>ida e volta</source>
        <translation>two-way</translation>
    </message>
    <message>
        <source>só ida</source>
        <translation>one-way</translation>
    </message>
    <message>
        <source>volta desconhecida</source>
        <translation>way back unknown</translation>
    </message>
</context>
<context>
    <name>MeshTab</name>
    <message>
        <source>Informe os rádios a varrer (por exemplo 0-20).</source>
        <translation>Enter the radios to scan (for example 0-20).</translation>
    </message>
    <message>
        <source>&quot;%1&quot; não é um endereço nem uma faixa A-B.</source>
        <translation>&quot;%1&quot; is neither an address nor a range A-B.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; está fora da faixa 0..%2.</source>
        <translation>&quot;%1&quot; is outside the range 0..%2.</translation>
    </message>
    <message>
        <source>A faixa &quot;%1&quot; está invertida.</source>
        <translation>The range &quot;%1&quot; is backwards.</translation>
    </message>
    <message>
        <source>O rádio %1 aparece duas vezes.</source>
        <translation>Radio %1 appears twice.</translation>
    </message>
    <message>
        <source>O rádio %1 não informou saltos.</source>
        <translation>Radio %1 reported no hops.</translation>
    </message>
    <message>
        <source>Rota até %1: %2</source>
        <translation>Route to %1: %2</translation>
    </message>
    <message>
        <source>%1 de %2 rádios responderam, %3 enlaces.</source>
        <translation>%1 of %2 radios answered, %3 links.</translation>
    </message>
    <message>
        <source> Sem resposta: %1.</source>
        <translation> No answer: %1.</translation>
    </message>
    <message>
        <source>Endereços e faixas, por exemplo 0-20,31</source>
        <translation>Addresses and ranges, for example 0-20,31</translation>
    </message>
    <message>
        <source>Varrer</source>
        <translation>Scan</translation>
    </message>
    <message>
        <source>Parar</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Rota</source>
        <translation>Route</translation>
    </message>
    <message>
        <source>Pede ao rádio selecionado a sua rota (210)</source>
        <translation>Asks the selected radio for its route (210)</translation>
    </message>
    <message>
        <source>Exportar…</source>
        <translation>Export…</translation>
    </message>
    <message>
        <source>Grava o mapa em DOT e em PNG</source>
        <translation>Writes the map as DOT and PNG</translation>
    </message>
    <message>
        <source>Rádios</source>
        <translation>Radios</translation>
    </message>
    <message>
        <source>Perguntando ao rádio %1 (%2 de %3)…</source>
        <translation>Asking radio %1 (%2 of %3)…</translation>
    </message>
    <message>
        <source>O rádio %1 não respondeu à rota.</source>
        <translation>Radio %1 did not answer the route request.</translation>
    </message>
    <message>
        <source>Interrompido.</source>
        <translation>Interrupted.</translation>
    </message>
    <message>
        <source>Nenhuma conexão aberta: conecte a porta serial ou um gateway (página CONN).</source>
        <translation>No connection open: connect the serial port or a gateway (CONN page).</translation>
    </message>
    <message>
        <source>Varredura interrompida.</source>
        <translation>Scan interrupted.</translation>
    </message>
    <message>
        <source>Selecione um rádio no mapa (clique nele) para pedir a sua rota.</source>
        <translation>Select a radio on the map (click it) to ask for its route.</translation>
    </message>
    <message>
        <source>Pedindo a rota ao rádio %1…</source>
        <translation>Asking radio %1 for its route…</translation>
    </message>
    <message>
        <source>Pare o teste de enlace antes de varrer a malha</source>
        <translation>Stop the link test before scanning the mesh</translation>
    </message>
    <message>
        <source>Não foi possível gravar %1: %2</source>
        <translation>Could not write %1: %2</translation>
    </message>
    <message>
        <source>Não foi possível gravar %1.</source>
        <translation>Could not write %1.</translation>
    </message>
    <message>
        <source>Exportar mapa (DOT e PNG)</source>
        <translation>Export map (DOT and PNG)</translation>
    </message>
    <message>
        <source>malha</source>
        <translation>mesh</translation>
    </message>
    <message>
        <source>DOT e PNG (*.dot *.png);;All (*)</source>
        <translation>DOT and PNG (*.dot *.png);;All (*)</translation>
    </message>
</context>
<context>
    <name>MessagePage</name>
    <message>
        <source>insira aqui a mensagem!</source>
        <translation>Type the message here!</translation>
    </message>
    <message>
        <source>Enviar</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>ID Destino</source>
        <translation>Destination ID</translation>
    </message>
    <message>
        <source>Comando</source>
        <translation>Command</translation>
    </message>
    <message>
        <source>Mensagem não enviada: o caractere &quot;%1&quot; (U+%2) não existe em Windows-1252.</source>
        <translation>Message not sent: the character &quot;%1&quot; (U+%2) does not exist in Windows-1252.</translation>
    </message>
</context>
<context>
    <name>PaneContextMenu</name>
    <message>
        <source>Copiar</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Selecionar tudo</source>
        <translation>Select all</translation>
    </message>
    <message>
        <source>Limpar</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>Salvar em arquivo…</source>
        <translation>Save to file…</translation>
    </message>
    <message>
        <source>Abrir pasta dos logs</source>
        <translation>Open log folder</translation>
    </message>
    <message>
        <source>Salvar texto</source>
        <translation>Save text</translation>
    </message>
    <message>
        <source>Texto (*.txt);;Todos os arquivos (*)</source>
        <translation>Text (*.txt);;All files (*)</translation>
    </message>
    <message>
        <source>Não foi possível salvar &quot;%1&quot;: %2</source>
        <translation>Could not save &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>Não foi possível criar a pasta &quot;%1&quot;</source>
        <translation>Could not create the folder &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Não foi possível abrir a pasta &quot;%1&quot;</source>
        <translation>Could not open the folder &quot;%1&quot;</translation>
    </message>
</context>
<context>
    <name>ParadoxPage</name>
    <message>
        <source>COMANDO</source>
        <translation>COMMAND</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation>&apos;%1&apos; is not a valid integer value</translation>
    </message>
</context>
<context>
    <name>ProductionStation</name>
    <message>
        <source>Estação de produção</source>
        <translation>Production station</translation>
    </message>
    <message>
        <source>Receita...</source>
        <translation>Recipe...</translation>
    </message>
    <message>
        <source>Receita</source>
        <translation>Recipe</translation>
    </message>
    <message>
        <source>Portas (pasta)</source>
        <translation>Ports (folder)</translation>
    </message>
    <message>
        <source>Registro</source>
        <translation>Log</translation>
    </message>
    <message>
        <source>Unidades ao mesmo tempo</source>
        <translation>Units at a time</translation>
    </message>
    <message>
        <source>Iniciar</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Parar</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Receita da estação</source>
        <translation>Station recipe</translation>
    </message>
    <message>
        <source>Receita (*.json);;All (*)</source>
        <translation>Recipe (*.json);;All (*)</translation>
    </message>
    <message>
        <source>%1 aprovadas, %2 reprovadas, %3 já aprovadas</source>
        <translation>%1 passed, %2 failed, %3 already passed</translation>
    </message>
</context>
<context>
    <name>ProgrammingPaneText</name>
    <message>
        <source>Arquivo com erro: nada foi enviado</source>
        <translation>File has errors: nothing was sent</translation>
    </message>
    <message>
        <source>tam 0x18</source>
        <translation>size 0x18</translation>
    </message>
    <message>
        <source>Time Out - Repetindo</source>
        <translation>Time Out - Retrying</translation>
    </message>
    <message>
        <source>Erro de Transmissao - Time Out</source>
        <translation>Transmission Error - Time Out</translation>
    </message>
    <message>
        <source>Sem resposta do rádio %1</source>
        <translation>No answer from radio %1</translation>
    </message>
    <message>
        <source>Link perdido: %1</source>
        <translation>Link lost: %1</translation>
    </message>
    <message>
        <source>Erro na carga do firmware</source>
        <translation>Firmware load failed</translation>
    </message>
    <message>
        <source>Firmware carregado com sucesso</source>
        <translation>Firmware loaded successfully</translation>
    </message>
    <message>
        <source>Erro: Ack de Outro Endereço Recebido</source>
        <translation>Error: Ack Received from Another Address</translation>
    </message>
    <message>
        <source>Erro: Faixa de Endereço FLASH</source>
        <translation>Error: FLASH Address Out of Range</translation>
    </message>
    <message>
        <source>Erro: Gravação na Flash</source>
        <translation>Error: Flash Write</translation>
    </message>
    <message>
        <source>Erro: Endereço ROM</source>
        <translation>Error: ROM Address</translation>
    </message>
    <message>
        <source>Outro Erro</source>
        <translation>Other Error</translation>
    </message>
    <message>
        <source>rápido</source>
        <translation>fast</translation>
    </message>
    <message>
        <source>silêncio de 40 ms</source>
        <translation>40 ms of silence</translation>
    </message>
</context>
<context>
    <name>ReplyDecoder</name>
    <message>
        <source>TableReplyMask ausente no arquivo de chaves: tabela mostrada como recebida (mascarada)</source>
        <translation>TableReplyMask missing from the key file: table shown as received (masked)</translation>
    </message>
</context>
<context>
    <name>ReplyLayout</name>
    <message>
        <source>TurnAroundTime entre TX e RX</source>
        <translation>TurnAroundTime between TX and RX</translation>
    </message>
    <message>
        <source>Tempo entre comandos de TX</source>
        <translation>Time between TX commands</translation>
    </message>
    <message>
        <source>Espectro:</source>
        <translation>Spectrum:</translation>
    </message>
    <message>
        <source>MemoryReadKey ausente no arquivo de chaves: bloco mostrado como recebido (cifrado)</source>
        <translation>MemoryReadKey missing from the key file: block shown as received (enciphered)</translation>
    </message>
</context>
<context>
    <name>SessionLog</name>
    <message>
        <source>não foi possível criar a pasta %1</source>
        <translation>could not create the folder %1</translation>
    </message>
    <message>
        <source>nenhum nome livre para %1.csv</source>
        <translation>no free name for %1.csv</translation>
    </message>
    <message>
        <source>%1: não foi possível travar o log</source>
        <translation>%1: could not lock the log</translation>
    </message>
</context>
<context>
    <name>SharedStateUpdates</name>
    <message>
        <source>Aguardando Resposta</source>
        <translation>Awaiting Reply</translation>
    </message>
    <message>
        <source>Sem resposta</source>
        <translation>No reply</translation>
    </message>
</context>
<context>
    <name>StationTiles</name>
    <message>
        <source>identificando</source>
        <translation>identifying</translation>
    </message>
    <message>
        <source>APROVADO</source>
        <translation>PASSED</translation>
    </message>
    <message>
        <source>REPROVADO em %1: %2</source>
        <translation>FAILED at %1: %2</translation>
    </message>
    <message>
        <source>REPROVADO: %1</source>
        <translation>FAILED: %1</translation>
    </message>
    <message>
        <source>já aprovado</source>
        <translation>already passed</translation>
    </message>
</context>
<context>
    <name>TestPage</name>
    <message>
        <source>RUÍDO</source>
        <translation>NOISE</translation>
    </message>
    <message>
        <source>RUÍDO LOCAL</source>
        <translation>LOCAL NOISE</translation>
    </message>
    <message>
        <source>RSSI REMOTO (Produção)</source>
        <translation>REMOTE RSSI (Production)</translation>
    </message>
    <message>
        <source>ESPECTRO</source>
        <translation>SPECTRUM</translation>
    </message>
    <message>
        <source>Teste Gerador (PRODUÇÃO)</source>
        <translation>Generator Test (PRODUCTION)</translation>
    </message>
    <message>
        <source>Temperatura</source>
        <translation>Temperature</translation>
    </message>
    <message>
        <source>Limpa Tabela Repeticao(190)</source>
        <translation>Clear Repeater Table(190)</translation>
    </message>
    <message>
        <source>ALARME N-BYTES (01)</source>
        <translation>ALARM N-BYTES (01)</translation>
    </message>
    <message>
        <source>ANALISE-SINCRONISMO</source>
        <translation>SYNC-ANALYSIS</translation>
    </message>
    <message>
        <source>HISTOGRAMA</source>
        <translation>HISTOGRAM</translation>
    </message>
    <message>
        <source>PULSA RLY</source>
        <translation>PULSE RLY</translation>
    </message>
    <message>
        <source>DESLIGA SS   [136-2]</source>
        <translation>SS OFF        [136-2]</translation>
    </message>
    <message>
        <source>LIGA SS          [136-3]</source>
        <translation>SS ON          [136-3]</translation>
    </message>
    <message>
        <source>PERDE SYNC [136-5]</source>
        <translation>DROP SYNC [136-5]</translation>
    </message>
    <message>
        <source>LIGA PTO-PTO [136-6]</source>
        <translation>PT-PT ON   [136-6]</translation>
    </message>
    <message>
        <source>DES PTO-PTO [136-7]</source>
        <translation>PT-PT OFF  [136-7]</translation>
    </message>
    <message>
        <source>Tab Gateway</source>
        <translation>Gateway Table</translation>
    </message>
    <message>
        <source>LIGA REP TLI [136-10]</source>
        <translation>TLI REP ON  [136-10]</translation>
    </message>
    <message>
        <source>DES REP TLI  [136-11]</source>
        <translation>TLI REP OFF [136-11]</translation>
    </message>
    <message>
        <source>50 CANAIS      [136-12]</source>
        <translation>50 CHANNELS [136-12]</translation>
    </message>
    <message>
        <source>35 CANAIS      [136-13]</source>
        <translation>35 CHANNELS [136-13]</translation>
    </message>
    <message>
        <source>EVENTO_SENSOR [10]</source>
        <translation>SENSOR_EVENT [10]</translation>
    </message>
    <message>
        <source>RÁDIO_BARRAMENTO</source>
        <translation>BUS_RADIO</translation>
    </message>
    <message>
        <source>Repete</source>
        <translation>Repeat</translation>
    </message>
    <message>
        <source>0,1s</source>
        <translation>0.1s</translation>
    </message>
    <message>
        <source>0,2s</source>
        <translation>0.2s</translation>
    </message>
    <message>
        <source>0,3s</source>
        <translation>0.3s</translation>
    </message>
    <message>
        <source>0,4s</source>
        <translation>0.4s</translation>
    </message>
    <message>
        <source>0,5s</source>
        <translation>0.5s</translation>
    </message>
    <message>
        <source>0,6s</source>
        <translation>0.6s</translation>
    </message>
    <message>
        <source>0,7s</source>
        <translation>0.7s</translation>
    </message>
    <message>
        <source>0,8s</source>
        <translation>0.8s</translation>
    </message>
    <message>
        <source>0,9s</source>
        <translation>0.9s</translation>
    </message>
    <message>
        <source>1,5s</source>
        <translation>1.5s</translation>
    </message>
    <message>
        <source>Cabecalho</source>
        <translation>Header</translation>
    </message>
    <message>
        <source>Resposta Auto</source>
        <translation>Auto Reply</translation>
    </message>
    <message>
        <source>Repete apos Resposta</source>
        <translation>Repeat after Reply</translation>
    </message>
    <message>
        <source>Teste de Comunicação</source>
        <translation>Communication Test</translation>
    </message>
    <message>
        <source>Mostra 39</source>
        <translation>Show 39</translation>
    </message>
    <message>
        <source>IDA</source>
        <translation>OUT</translation>
    </message>
    <message>
        <source>VOLTA</source>
        <translation>BACK</translation>
    </message>
    <message>
        <source>EVENTO</source>
        <translation>EVENT</translation>
    </message>
    <message>
        <source>Sequencial</source>
        <translation>Sequential</translation>
    </message>
    <message>
        <source>GERA EVENTO</source>
        <translation>MAKE EVENT</translation>
    </message>
    <message>
        <source>Produção</source>
        <translation>Production</translation>
    </message>
    <message>
        <source>ENLACE…</source>
        <translation>LINK…</translation>
    </message>
    <message>
        <source>Qualidade do enlace: gráfico ao vivo e mapa da malha</source>
        <translation>Link quality: live chart and mesh map</translation>
    </message>
</context>
<context>
    <name>TrafficRecorder</name>
    <message>
        <source>Log da sessão interrompido: %1</source>
        <translation>Session log stopped: %1</translation>
    </message>
</context>
<context>
    <name>TranspPage</name>
    <message>
        <source>CMD TRANSP</source>
        <translation>TRANSP CMD</translation>
    </message>
    <message>
        <source>VERIF</source>
        <translation>CHECK</translation>
    </message>
</context>
</TS>
