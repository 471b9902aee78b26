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
</TS>
