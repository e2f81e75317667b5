<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>announcer</name>
    <message>
        <source>キャラクターなし：%1。キャラクターなしでゲームを続けます</source>
        <translation>no announcer: %1; the game goes on without it</translation>
    </message>
    <message>
        <source>キャラクターの声なし：%1。話さずに、ことばを出します</source>
        <translation>no voice for the announcer: %1; it shows its words without speaking</translation>
    </message>
</context>
<context>
    <name>app</name>
    <message>
        <source>クラスの名前を入れてください。</source>
        <translation>Please enter the name of the class.</translation>
    </message>
    <message>
        <source>クラスの名前は%1文字以内にしてください。</source>
        <translation>A class name may have %1 characters at most.</translation>
    </message>
    <message>
        <source>クラスの名前の前後に空白は使えません。</source>
        <translation>A class name may not begin or end with a space.</translation>
    </message>
    <message>
        <source>クラスの名前は「.」で始められません。</source>
        <translation>A class name may not begin with &quot;.&quot;.</translation>
    </message>
    <message>
        <source>クラスの名前に %1 は使えません。</source>
        <translation>A class name may not contain any of %1.</translation>
    </message>
    <message>
        <source>クラスの名前に使えない文字があります。</source>
        <translation>The class name has a character that cannot be used.</translation>
    </message>
    <message>
        <source>フォルダーを作れません: %1</source>
        <translation>Cannot make the folder: %1</translation>
    </message>
    <message>
        <source>%1 を %2 に移せません。</source>
        <translation>Cannot move %1 to %2.</translation>
    </message>
    <message>
        <source>名簿ファイル %1 を %2 に移せません。</source>
        <translation>Cannot move the roster file %1 to %2.</translation>
    </message>
    <message>
        <source>「%1」というクラスはもうあります。</source>
        <translation>There is a class &quot;%1&quot; already.</translation>
    </message>
    <message>
        <source>クラス「%1」が見つかりません。</source>
        <translation>The class &quot;%1&quot; is not found.</translation>
    </message>
    <message>
        <source>クラス「%1」のフォルダーが見つかりません（%2 を探しました）。</source>
        <translation>The folder of the class &quot;%1&quot; is not found (looked for %2).</translation>
    </message>
    <message>
        <source>画面に合わせる</source>
        <translation>Fit screen</translation>
    </message>
    <message>
        <source>データエラー</source>
        <translation>Data error</translation>
    </message>
    <message>
        <source>保存中…</source>
        <translation>Saving…</translation>
    </message>
    <message>
        <source>インストールされたデータが見つかりません: %1
「sudo cmake --install build」でインストールしてから起動するか、「erabota-makedata フォルダー」で作ったフォルダーの中で、--user-folder なしで起動してください。</source>
        <translation>The installed data is not found: %1
Install the game with &quot;sudo cmake --install build&quot; first, or start it without --user-folder in a folder made with &quot;erabota-makedata FOLDER&quot;.</translation>
    </message>
    <message>
        <source>データファイルを書けません: %1</source>
        <translation>Cannot write the data file: %1</translation>
    </message>
    <message>
        <source>名簿ファイルを作れません: %1</source>
        <translation>Cannot make the roster file: %1</translation>
    </message>
    <message>
        <source>クラス%1</source>
        <translation>Class %1</translation>
    </message>
    <message>
        <source>保存先の空きが足りません</source>
        <translation>there is not enough free space where it is saved</translation>
    </message>
    <message>
        <source>読み込み中…</source>
        <translation>Reading…</translation>
    </message>
    <message>
        <source>--lang に指定できるのは ja か en です（「%1」ではなく）</source>
        <translation>--lang takes ja or en, not &quot;%1&quot;</translation>
    </message>
</context>
<context>
    <name>classbook::ClassBookWindow</name>
    <message>
        <source>番号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>名前</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>よみがな</source>
        <translation>Reading</translation>
    </message>
    <message>
        <source>当たった回数</source>
        <translation>Wins</translation>
    </message>
    <message>
        <source>最後に当たった日時</source>
        <translation>Last win</translation>
    </message>
    <message>
        <source>この回り</source>
        <translation>This cycle</translation>
    </message>
    <message>
        <source>赤い車</source>
        <translation>Red car</translation>
    </message>
    <message>
        <source>黄色い車</source>
        <translation>Yellow car</translation>
    </message>
    <message>
        <source>緑の車</source>
        <translation>Green car</translation>
    </message>
    <message>
        <source>日時</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>当たった人</source>
        <translation>Winner</translation>
    </message>
    <message>
        <source>あと%1回</source>
        <translation>%1 to go</translation>
    </message>
    <message>
        <source>当たった</source>
        <translation>Had a turn</translation>
    </message>
    <message>
        <source>%1（%2）</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>CSVで保存</source>
        <translation>Save as CSV</translation>
    </message>
    <message>
        <source>読み込み</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>名簿(*.csv *.txt *.tsv *.mdb)</source>
        <translation>Class lists(*.csv *.txt *.tsv *.mdb)</translation>
    </message>
    <message>
        <source>CSV・テキスト(*.csv *.txt *.tsv)</source>
        <translation>CSV and text(*.csv *.txt *.tsv)</translation>
    </message>
    <message>
        <source>Access の名簿(*.mdb)</source>
        <translation>Access rosters(*.mdb)</translation>
    </message>
    <message>
        <source>すべてのファイル(*)</source>
        <translation>All files(*)</translation>
    </message>
    <message>
        <source>確認</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>はい</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>いいえ</source>
        <translation>No</translation>
    </message>
    <message>
        <source>めいぼ</source>
        <translation>Class book</translation>
    </message>
    <message>
        <source>きろく</source>
        <translation>Rounds</translation>
    </message>
    <message>
        <source>きろくを消す</source>
        <translation>Clear rounds</translation>
    </message>
    <message>
        <source>とじる</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>入力エラー</source>
        <translation>Input error</translation>
    </message>
    <message>
        <source>の番号</source>
        <translation> no.</translation>
    </message>
    <message>
        <source>の名前</source>
        <translation> name</translation>
    </message>
    <message>
        <source>当たった車</source>
        <translation>Winning car</translation>
    </message>
    <message>
        <source>当たった人の番号</source>
        <translation>Winner no.</translation>
    </message>
    <message>
        <source>当たった人の名前</source>
        <translation>Winner name</translation>
    </message>
    <message>
        <source>
%1行目（%2）: %3</source>
        <translation>
Line %1 (%2): %3</translation>
    </message>
    <message>
        <source>読み込みエラー</source>
        <translation>Import error</translation>
    </message>
    <message>
        <source>きろくをすべて消して、はじめからにします。
よろしいですか？</source>
        <translation>Every round will be cleared, to start afresh.
Are you sure?</translation>
    </message>
    <message>
        <source>
きろくは消していません。</source>
        <translation>
The rounds were not cleared.</translation>
    </message>
    <message>
        <source>写真の取り込み</source>
        <translation>Taking in photos</translation>
    </message>
    <message>
        <source>名簿の表</source>
        <translation>Roster table</translation>
    </message>
    <message>
        <source>きろくの表</source>
        <translation>Rounds table</translation>
    </message>
    <message>
        <source>一覧</source>
        <translation>Lists</translation>
    </message>
    <message>
        <source>どうなったか</source>
        <translation>How it ended</translation>
    </message>
    <message>
        <source>押しまちがい</source>
        <translation>Pressed by mistake</translation>
    </message>
    <message>
        <source>出席のまちがい</source>
        <translation>Wrong attendance</translation>
    </message>
    <message>
        <source>その他</source>
        <translation>Other</translation>
    </message>
    <message>
        <source>とりけし（%1）</source>
        <translation>Taken back (%1)</translation>
    </message>
    <message>
        <source>当たり</source>
        <translation>Won</translation>
    </message>
    <message>
        <source>パス</source>
        <translation>Pass</translation>
    </message>
    <message>
        <source>リール</source>
        <translation>reels</translation>
    </message>
    <message>
        <source>じゅんび</source>
        <translation>Ready</translation>
    </message>
    <message>
        <source>レース</source>
        <translation>race</translation>
    </message>
    <message>
        <source>やめた（%1）</source>
        <translation>Stopped (%1)</translation>
    </message>
    <message>
        <source>きろくを消した</source>
        <translation>Record cleared</translation>
    </message>
    <message>
        <source>やめた回：きょう %1回、このきろく %2回&#x3000;パス %3回&#x3000;とりけし %4回
%5</source>
        <translation>Stopped early: %1 today, %2 in this record   Passed: %3   Taken back: %4
%5</translation>
    </message>
    <message>
        <source>とりけす</source>
        <translation>Take back</translation>
    </message>
    <message>
        <source>%1 を、とりけします。わけをえらんでください。</source>
        <translation>Taking back %1. Choose why.</translation>
    </message>
    <message>
        <source>やめる</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>%1 の %2</source>
        <translation>%1, %2</translation>
    </message>
</context>
<context>
    <name>classlist</name>
    <message>
        <source>ファイルが空です。</source>
        <translation>The file is empty.</translation>
    </message>
    <message>
        <source>表のテキストファイルではありません。表計算ソフトで「CSV」形式で保存したファイルを選んでください。</source>
        <translation>This is not a table saved as text. Please choose a file a spreadsheet saved as &quot;CSV&quot;.</translation>
    </message>
    <message>
        <source>文字コードがわかりません。UTF-8 か Shift_JIS で保存したファイルを選んでください。</source>
        <translation>The character encoding is not known. Please choose a file saved in UTF-8 or Shift_JIS.</translation>
    </message>
    <message>
        <source>見出しの行に「名前」（または「姓」と「名」）の列がありません。</source>
        <translation>The heading row has no name column (&quot;name&quot; or &quot;名前&quot;, or &quot;姓&quot; and &quot;名&quot;).</translation>
    </message>
    <message>
        <source>名簿に入れられる行がありません。</source>
        <translation>No row can go into the roster.</translation>
    </message>
    <message>
        <source>%1行目の「&quot;」が閉じられていません。</source>
        <translation>The quote (&quot;) opened in line %1 is not closed.</translation>
    </message>
    <message>
        <source>名前がありません</source>
        <translation>No name</translation>
    </message>
    <message>
        <source>名前が%1文字をこえています</source>
        <translation>The name is longer than %1 characters</translation>
    </message>
    <message>
        <source>よみがな「%1」は入れずに、名前だけ入れます（%2）</source>
        <translation>The name goes in without the reading &quot;%1&quot; (%2)</translation>
    </message>
    <message>
        <source>写真のファイルが見つかりません（%1）</source>
        <translation>Photo file not found (%1)</translation>
    </message>
    <message>
        <source>名簿に入るのは%1人までです（このファイルは%2人）。</source>
        <translation>A roster takes %1 people at most (this file has %2).</translation>
    </message>
    <message>
        <source>読めない文字があります。名前と写真を確かめてください</source>
        <translation>Some characters could not be read: please check the name and the photo</translation>
    </message>
    <message>
        <source>写真の候補が%1つあります（%2）</source>
        <translation>%1 photos could be this one (%2)</translation>
    </message>
    <message>
        <source>写真が見つかりません（%1）</source>
        <translation>Photo not found (%1)</translation>
    </message>
    <message>
        <source>ファイル「%1」が見つかりません。</source>
        <translation>The file &quot;%1&quot; is not found.</translation>
    </message>
    <message>
        <source>ファイル「%1」は名簿の表にしては大きすぎます（1MB まで）。</source>
        <translation>The file &quot;%1&quot; is too large for a class list (1 MB at most).</translation>
    </message>
    <message>
        <source>ファイル「%1」を開けません（%2）。</source>
        <translation>The file &quot;%1&quot; cannot be opened (%2).</translation>
    </message>
    <message>
        <source>「%1」は行き先のないリンクなので、保存しません。</source>
        <translation>&quot;%1&quot; is a link to nothing, so nothing is saved.</translation>
    </message>
    <message>
        <source>「%1」は通常のファイルではない（%2）ので、保存しません。</source>
        <translation>&quot;%1&quot; is not a regular file (%2), so nothing is saved.</translation>
    </message>
    <message>
        <source>「%1」は名簿のファイルかそのバックアップなので、上書きしません。別の名前で保存してください。</source>
        <translation>&quot;%1&quot; is a roster file or one of its backups, so it is not overwritten. Please save under another name.</translation>
    </message>
    <message>
        <source>「%1」に保存できませんでした（%2）。</source>
        <translation>Could not save &quot;%1&quot; (%2).</translation>
    </message>
    <message>
        <source>フォルダー</source>
        <translation>a folder</translation>
    </message>
    <message>
        <source>名前付きパイプ</source>
        <translation>a named pipe</translation>
    </message>
    <message>
        <source>デバイス</source>
        <translation>a device</translation>
    </message>
    <message>
        <source>見つかりません</source>
        <translation>not found</translation>
    </message>
    <message>
        <source>ファイル</source>
        <translation>a file</translation>
    </message>
    <message>
        <source>特殊なファイル</source>
        <translation>a special file</translation>
    </message>
    <message>
        <source>ファイル「%1」は通常のファイルではありません（%2）。</source>
        <translation>The file &quot;%1&quot; is not a regular file (%2).</translation>
    </message>
    <message>
        <source>読み込みませんでした。%1 の名簿はそのままです。</source>
        <translation>Nothing was imported. The roster in %1 is as it was.</translation>
    </message>
    <message>
        <source>ゲームを終えてから、もう一度実行してください。</source>
        <translation>End the game, then run this again.</translation>
    </message>
    <message>
        <source>（この行は名簿に入れません）</source>
        <translation> (this line does not go into the roster)</translation>
    </message>
    <message>
        <source>%1 の%2人を、%3 の名簿にしました。前の名簿は %4 に残してあります。</source>
        <translation>The %2 people of %1 are now the roster in %3. The roster before is kept in %4.</translation>
    </message>
    <message>
        <source>写真のフォルダ</source>
        <translation>Photo folder</translation>
    </message>
    <message>
        <source>名簿のファイル「%1」は、えらぼたの名簿ではなく、Access（Jet）の名簿です。
この名簿の%2人（写真が見つかったのは%3人）を読み込んで、新しい名簿のファイルを作りますか？
</source>
        <translation>The roster file &quot;%1&quot; is not an erabota roster but an Access (Jet) roster.
Read in its %2 people (photos found for %3) and make a new roster file?
</translation>
    </message>
    <message>
        <source>写真が見つからない人は、名前だけ入れます。
</source>
        <translation>People whose photo is not found go in by name only.
</translation>
    </message>
    <message>
        <source>元のファイルは「%1」という名前にして、そのまま残します。</source>
        <translation>The original file is kept as it is, named &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>名簿のファイル「%1」は、Access（Jet）の名簿ではありません。</source>
        <translation>The roster file &quot;%1&quot; is not an Access (Jet) roster.</translation>
    </message>
    <message>
        <source>「%1」がすでにあるので、元のファイルをその名前で残せません。名簿は読み込んでいません。</source>
        <translation>&quot;%1&quot; exists already, so the original file cannot be kept under that name. Nothing was read in.</translation>
    </message>
    <message>
        <source>名簿のファイル「%1」の名前を「%2」に変えられません（%3）。名簿は読み込んでいません。</source>
        <translation>Cannot rename the roster file &quot;%1&quot; to &quot;%2&quot; (%3). Nothing was read in.</translation>
    </message>
    <message>
        <source>新しい名簿のファイル「%1」を作れませんでした（%2）。</source>
        <translation>Could not make the new roster file &quot;%1&quot; (%2).</translation>
    </message>
    <message>
        <source>
元のファイルは「%1」にあります。名前を「%2」に戻してください。</source>
        <translation>
The original file is at &quot;%1&quot;. Please rename it back to &quot;%2&quot;.</translation>
    </message>
    <message>
        <source>%1: 写真「%2」を正方形にできないので、そのまま入れました（%3）</source>
        <translation>%1: the photo &quot;%2&quot; could not be made square, so it went in as it is (%3)</translation>
    </message>
    <message>
        <source>写真として読めません</source>
        <translation>not readable as a photo</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>
元のファイルは、そのまま残してあります。</source>
        <translation>
The original file is left as it was.</translation>
    </message>
    <message>
        <source>Access（Jet）の名簿の読み込みが途中で切れていたので、取り消しました。もう一度読み込めます。</source>
        <translation>the reading in of the Access (Jet) roster had been cut off, so it was undone; it can be read in again.</translation>
    </message>
    <message>
        <source>Access（Jet）の名簿の読み込みが途中で切れていたので、続きを済ませました。</source>
        <translation>the reading in of the Access (Jet) roster had been cut off, so it was finished.</translation>
    </message>
    <message>
        <source>Excelで保存できない字かもしれません。CSV UTF-8で保存してください</source>
        <translation>Perhaps a character Excel could not save. Save the list as CSV UTF-8.</translation>
    </message>
    <message>
        <source>%2 の名簿の%1人を %3 に書き出しました。</source>
        <comment>one person</comment>
        <translation>%1 person of the roster in %2 written to %3</translation>
    </message>
    <message>
        <source>%2 の名簿の%1人を %3 に書き出しました。</source>
        <comment>people</comment>
        <translation>%1 people of the roster in %2 written to %3</translation>
    </message>
</context>
<context>
    <name>classlist::ClassListPreview</name>
    <message>
        <source>名簿の読み込み</source>
        <translation>Import a class list</translation>
    </message>
    <message>
        <source>「%1」の%2人を、この順に名簿の1番から入れます。
今の名簿（名前・写真・よみがな）は、バックアップを残してすべて置き換わります。</source>
        <translation>The %2 people of &quot;%1&quot; go into the roster in this order, from row 1.
The roster now (names, photos and readings) is all replaced; a backup of it is kept.</translation>
    </message>
    <message>
        <source>番号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>名前</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>よみがな</source>
        <translation>Reading</translation>
    </message>
    <message>
        <source>写真</source>
        <translation>Photo</translation>
    </message>
    <message>
        <source>注意</source>
        <translation>Remarks</translation>
    </message>
    <message>
        <source>次の%1行は、名簿に入りません。</source>
        <translation>These %1 lines do not go into the roster.</translation>
    </message>
    <message>
        <source>ファイルの行</source>
        <translation>Line</translation>
    </message>
    <message>
        <source>理由</source>
        <translation>Reason</translation>
    </message>
    <message>
        <source>%1行目</source>
        <translation>line %1</translation>
    </message>
    <message>
        <source>この名簿にする</source>
        <translation>Use this roster</translation>
    </message>
    <message>
        <source>やめる</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>写真のフォルダ…</source>
        <translation>Photos...</translation>
    </message>
    <message>
        <source>見つからない写真を、ファイルのあるフォルダーのほかに、選んだフォルダーの中でも探します。</source>
        <translation>Looks for the photos not found in a folder you choose too, besides the file&apos;s own folder.</translation>
    </message>
    <message>
        <source>写真を正方形に取り込む</source>
        <translation>Take photos in square</translation>
    </message>
    <message>
        <source>見つかった写真を、ゲームの正方形の写真（1024×1024）にして、クラスのフォルダーの「photos」に入れます。
チェックしないときは、写真のファイルの場所を名簿に入れます。</source>
        <translation>The photos found are made the game&apos;s square photos (1024×1024) in the class folder&apos;s &quot;photos&quot;.
Unticked, the roster keeps where the photo files are.</translation>
    </message>
    <message>
        <source>読み込みエラー</source>
        <translation>Import error</translation>
    </message>
    <message>
        <source>写真：見つかった%1人、候補が2つ以上%2人、見つからない%3人</source>
        <translation>Photos: %1 found, %2 with several candidates, %3 not found</translation>
    </message>
    <message>
        <source>
（「%1」の中も探しました）</source>
        <translation>
(also looked for in &quot;%1&quot;)</translation>
    </message>
    <message>
        <source>名簿に入る行</source>
        <translation>Rows to be read in</translation>
    </message>
    <message>
        <source>名簿に入らない行</source>
        <translation>Lines left out</translation>
    </message>
    <message>
        <source>前の名簿の同じ名前の人は別の行が引きつぐので、新しい人として入れます</source>
        <translation>Another row takes the earlier roster&apos;s person of this name, so this row comes in as a new person</translation>
    </message>
    <message>
        <source>同じ名前が%1人います</source>
        <translation>%1 children have this name</translation>
    </message>
</context>
<context>
    <name>jet</name>
    <message>
        <source>「%1」は壊れているか、途中で切れています。</source>
        <translation>&quot;%1&quot; is damaged or cut short.</translation>
    </message>
    <message>
        <source>ファイル「%1」が見つかりません。</source>
        <translation>The file &quot;%1&quot; is not found.</translation>
    </message>
    <message>
        <source>フォルダー</source>
        <translation>a folder</translation>
    </message>
    <message>
        <source>名前付きパイプ</source>
        <translation>a named pipe</translation>
    </message>
    <message>
        <source>デバイス</source>
        <translation>a device</translation>
    </message>
    <message>
        <source>特殊なファイル</source>
        <translation>a special file</translation>
    </message>
    <message>
        <source>「%1」は通常のファイルではありません（%2）。</source>
        <translation>&quot;%1&quot; is not a regular file (%2).</translation>
    </message>
    <message>
        <source>ファイル「%1」を開けません。</source>
        <translation>The file &quot;%1&quot; cannot be opened.</translation>
    </message>
    <message>
        <source>「%1」はAccess（Jet）のデータベースではありません。</source>
        <translation>&quot;%1&quot; is not an Access (Jet) database.</translation>
    </message>
    <message>
        <source>「%1」はAccess 2007以降の形式です。Accessで「Access 2002-2003 データベース」（.mdb）として保存しなおしてください。</source>
        <translation>&quot;%1&quot; is in the format of Access 2007 or later. Please save it again in Access as an &quot;Access 2002-2003 Database&quot; (.mdb).</translation>
    </message>
    <message>
        <source>「%1」の表「%2」に列「%3」がありません。</source>
        <translation>In &quot;%1&quot;, the table &quot;%2&quot; has no column &quot;%3&quot;.</translation>
    </message>
    <message>
        <source>「%1」には名簿の表「%2」がありません。</source>
        <translation>&quot;%1&quot; has no roster table &quot;%2&quot;.</translation>
    </message>
    <message>
        <source>」「</source>
        <translation>&quot;, &quot;</translation>
    </message>
    <message>
        <source>Access の名簿を読むプログラム %1 を始められません（%2）</source>
        <translation>cannot start %1, the program that reads Access rosters (%2)</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>、クラス: %1</source>
        <translation>; classes: %1</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>クラス「%1」はありません（クラスのフォルダー: %2%3）</source>
        <translation>there is no class &quot;%1&quot; (classes folder: %2%3)</translation>
    </message>
    <message>
        <source>使い方: erabota [--user-folder] [--class NAME] [--zoom PERCENT|fit] [--lang ja|en]
        erabota [--user-folder | --class NAME] --import-roster FILE
        erabota [--user-folder | --class NAME] --export-roster FILE
        erabota [--user-folder | --class NAME] --check-record
教室で一人をえらぶゲームです。出席の人にチェックを入れて三つのリールを
止めると、車のレースで一人がきまります。

オプションがなければ、今のフォルダーでゲームをします。そのフォルダーに
名簿 erabota2006.mdb とデータのフォルダー hito があります。

  --user-folder  ゲーム用の自分のフォルダーの、前に使ったクラスでする
                 （はじめての時に作ります。デスクトップのメニューはこれ
                 で起動します）。名簿の画面でクラスを切り替えたり、新しく
                 作ったりできます
  --class NAME   自分のフォルダーのクラス NAME でする
  --zoom SIZE    ゲームを元の大きさの 100、125、150、175、200 パーセントか、
                 「fit」で画面に入るいちばん大きな大きさで出す（この回だけ。
                 なければ名簿の画面で前に選んだ大きさ）。ゲームの中の F11
                 で全画面
  --lang ja|en   画面とキャラクターのことば（この回だけ。なければ使う人の
                 ことばがゲームにあればそれ、なければ日本語）
  --import-roster FILE
                 そのフォルダーかクラスの名簿を、すべてクラスの名簿ファイル
                 FILE（CSV かタブ区切り、UTF-8 か Shift_JIS。列は 名前、
                 よみ、写真）か、Access のファイル FILE.mdb の名簿（写真は
                 そのそばから）に置き換える。名簿のバックアップを残して
                 から書き、読めないファイルでは何も書きません。画面は出ません
  --export-roster FILE
                 名簿を Excel 用の CSV ファイルに書き出す（名前、よみ、写真、
                 当たった回数、ID：読み込む時にその人とわかる、その人の
                 番号）。画面は出ません
  --check-record きろくがゲームの残したままか、どこが変えられたり、消され
                 たり、入れかえられたりしたかを言い、ふうとうのある回を
                 そのひみつと時刻からもう一度やって、候補と当たった人を
                 確かめる。画面は出ません
  --help         この説明を出して終わる
  --version      版を出して終わる

終わりのステータス：うまくいけば 0、名簿が使えなかった時や読み込み・
書き出しができなかった時、きろくが残したままでない時は 1、コマンド
ラインがまちがっている時は 2。
</source>
        <translation>Usage: erabota [--user-folder] [--class NAME] [--zoom PERCENT|fit] [--lang ja|en]
       erabota [--user-folder | --class NAME] --import-roster FILE
       erabota [--user-folder | --class NAME] --export-roster FILE
       erabota [--user-folder | --class NAME] --check-record
A classroom game that picks one person at random: tick who is present,
stop three reels, and a car race decides.

Without options the game runs in the current folder, which holds the
roster store erabota2006.mdb and the data folder hito.

  --user-folder  run in the user&apos;s own data folder for the game
                 (made on first start; the desktop menu uses this),
                 in the class used last; the roster window switches
                 classes and makes new ones
  --class NAME   run in the class NAME of the user&apos;s data folder
  --zoom SIZE    show the game at 100, 125, 150, 175 or 200 percent of its
                 design size, or &quot;fit&quot; for the largest that fits the
                 screen, for this run (otherwise the size chosen last
                 time in the roster window); F11 in the game: full screen
  --lang ja|en   the language of the windows and of the character, for this
                 run (otherwise the user&apos;s language when the game has it,
                 else Japanese)
  --import-roster FILE
                 replace the whole roster of that folder or class by the
                 class list FILE (CSV or tab-separated, UTF-8 or
                 Shift_JIS; columns 名前, よみ, 写真), or by the roster
                 of an Access file FILE.mdb (photos found beside it),
                 after a backup of the store; with the file refused
                 nothing is written. No window opens
  --export-roster FILE
                 write the roster as a CSV file for Excel (名前, よみ,
                 写真, 当たった回数, ID: each person&apos;s lasting number,
                 by which an import knows them). No window opens
  --check-record say whether the record of rounds (きろく) is as the
                 game kept it, or where it was changed, cut or
                 reordered, and play each sealed round again from its
                 secret and its moments to confirm its candidates and
                 winner. No window opens
  --help         show this text and exit
  --version      show the version and exit

Exit status: 0 on success, 1 when the store could not be used or the
roster not imported or exported, or the record is not as kept, 2 for a
wrong command line.
</translation>
    </message>
    <message>
        <source>%1 というオプションはありません</source>
        <translation>unknown option %1</translation>
    </message>
    <message>
        <source>--zoom に指定できるのは 100、125、150、175、200、fit です（「%1」ではなく）</source>
        <translation>--zoom takes 100, 125, 150, 175, 200 or fit, not &quot;%1&quot;</translation>
    </message>
    <message>
        <source>--class にはクラスの名前が要ります</source>
        <translation>--class needs a class name</translation>
    </message>
    <message>
        <source>--%1 にはファイルが要ります</source>
        <translation>--%1 needs a file</translation>
    </message>
    <message>
        <source>--import-roster と --export-roster と --check-record は一度に一つずつです</source>
        <translation>--import-roster, --export-roster and --check-record go one at a time</translation>
    </message>
</context>
<context>
    <name>makedata</name>
    <message>
        <source>レースの背景 %1 を書けません：%2</source>
        <translation>cannot write the race background %1: %2</translation>
    </message>
    <message>
        <source>%1/photos を作れません</source>
        <translation>cannot create %1/photos</translation>
    </message>
    <message>
        <source>%1 を書けません</source>
        <translation>cannot write %1</translation>
    </message>
    <message>
        <source>%1 を開けません：%2</source>
        <translation>cannot open %1: %2</translation>
    </message>
    <message>
        <source>%1 に書き込めません：%2</source>
        <translation>cannot fill %1: %2</translation>
    </message>
    <message>
        <source>使い方: erabota-makedata [--demo] [--lang ja|en] FOLDER
ゲーム erabota のために FOLDER を用意します：データのフォルダー hito
（音楽、ゴールの音、レースの背景）と、まだなければ空の名簿 erabota2006.mdb。
もうある名簿は、いつもそのままにします。
そのあと FOLDER の中でゲームを起動します：cd FOLDER &amp;&amp; erabota

  --demo     新しい名簿に、見本の6人を写真（photos/）つきで入れる
  --lang ja|en
             メッセージのことば（なければ使う人のことばがゲームにあれば
             それ、なければ日本語）
  --help     この説明を出して終わる
  --version  版を出して終わる
</source>
        <translation>Usage: erabota-makedata [--demo] [--lang ja|en] FOLDER
Prepares FOLDER for the game erabota: the data folder hito (music, finish
sound, race background) and an empty roster store erabota2006.mdb when
there is none yet. An existing store is always kept.
Then start the game in FOLDER: cd FOLDER &amp;&amp; erabota

  --demo     a new store holds six sample people, with portraits in photos/
  --lang ja|en
             the language of the messages (otherwise the user&apos;s language
             when the game has it, else Japanese)
  --help     show this text and exit
  --version  show the version and exit
</translation>
    </message>
    <message>
        <source>Access で作った名簿（.mdb ファイル）は、ゲームの「めいぼ」の「読み込み」か、
erabota --import-roster FILE.mdb で新しい名簿に読み込めます。
</source>
        <translation>A roster kept in Access (a .mdb file) is read into the new store with
「めいぼ」の「読み込み」 in the game, or: erabota --import-roster FILE.mdb
</translation>
    </message>
    <message>
        <source>%1 を書きました</source>
        <translation>wrote %1</translation>
    </message>
    <message>
        <source>%1 は普通のファイルではないので、何も書きませんでした</source>
        <translation>%1 is not a regular file; nothing written there</translation>
    </message>
    <message>
        <source>%1 はもうあるので、そのままにしました</source>
        <translation>kept %1 (already there)</translation>
    </message>
    <message>
        <source>%1 というオプションはありません</source>
        <translation>unknown option %1</translation>
    </message>
    <message>
        <source>FOLDER がありません</source>
        <translation>no FOLDER given</translation>
    </message>
    <message>
        <source>FOLDER は一つだけです（%1、%2）</source>
        <translation>one FOLDER only (%1, %2)</translation>
    </message>
    <message>
        <source>フォルダー %1 を作れません</source>
        <translation>cannot create the folder %1</translation>
    </message>
    <message>
        <source>もうあるので、そのままにしました</source>
        <translation>already exists, kept as it is</translation>
    </message>
    <message>
        <source>%1 を書けません：%2</source>
        <translation>cannot write %1: %2</translation>
    </message>
</context>
<context>
    <name>photos</name>
    <message>
        <source>写真の切り抜く範囲が正しくありません。</source>
        <translation>The square to cut out of the photo is not right.</translation>
    </message>
    <message>
        <source>フォルダーを作れません: %1</source>
        <translation>Cannot make the folder: %1</translation>
    </message>
    <message>
        <source>写真を保存できません: %1（%2）</source>
        <translation>Cannot save the photo: %1 (%2)</translation>
    </message>
    <message>
        <source>写真の名前が使い切られています: %1</source>
        <translation>No name is left for another photo: %1</translation>
    </message>
    <message>
        <source>「%1」は写真として読めないので、正方形に取り込めません。
このまま入れると、ゲームでは写真の代わりに名前のカードを出します。</source>
        <translation>&quot;%1&quot; cannot be read as a photo, so it cannot be taken in as a square.
Put in as it is, the game shows a card with the name in place of the photo.</translation>
    </message>
    <message>
        <source>このまま入れる</source>
        <translation>Put it in as it is</translation>
    </message>
    <message>
        <source>入れない</source>
        <translation>Do not put it in</translation>
    </message>
</context>
<context>
    <name>photos::PhotoTakeInDialog</name>
    <message>
        <source>写真をとりこむ</source>
        <translation>Take in a photo</translation>
    </message>
    <message>
        <source>とりこむ</source>
        <translation>Take in</translation>
    </message>
    <message>
        <source>そのまま使う</source>
        <translation>Use as it is</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>四角の中をドラッグして顔に合わせます。角をドラッグすると大きさが変わります。点線の中が、レースでヘルメットから見えるところです。</source>
        <translation>Drag inside the square to fit it to the face. Drag a corner to change its size. The dashed line shows what the helmet leaves seen in the race.</translation>
    </message>
    <message>
        <source>写真と、とりこむ四角</source>
        <translation>The photo and the square to take in</translation>
    </message>
</context>
<context>
    <name>picker::PickerWindow</name>
    <message>
        <source>うごく</source>
        <translation>Spin</translation>
    </message>
    <message>
        <source>じゅんび</source>
        <translation>Ready</translation>
    </message>
    <message>
        <source>おわり</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>もういちど</source>
        <translation>Again</translation>
    </message>
    <message>
        <source>この回のきろくを保存できませんでした。
あとでもう一度保存します。</source>
        <translation>This round could not be saved.
It will be saved later.</translation>
    </message>
    <message>
        <source>スタート</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>さんです。</source>
        <translation>!</translation>
    </message>
    <message>
        <source> さん</source>
        <translation>!</translation>
    </message>
    <message>
        <source>さんに、きまりました</source>
        <translation> it is!</translation>
    </message>
    <message>
        <source>
この回のきろくは残せませんでした。</source>
        <translation>
This round could not be kept.</translation>
    </message>
    <message>
        <source>とまる</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>１ばん、赤い車は、</source>
        <translation>In car 1, the red one, </translation>
    </message>
    <message>
        <source>２ばん、黄色い車は、</source>
        <translation>In car 2, the yellow one, </translation>
    </message>
    <message>
        <source>３ばん、緑の車は、</source>
        <translation>In car 3, the green one, </translation>
    </message>
    <message>
        <source>%1（%2ばんのリール）</source>
        <translation>%1 (reel %2)</translation>
    </message>
    <message>
        <source>%1ばんのリール</source>
        <translation>Reel %1</translation>
    </message>
    <message>
        <source>%1ばんのリール：%2</source>
        <translation>Reel %1: %2</translation>
    </message>
    <message>
        <source>%1ばんの車：%2</source>
        <translation>Car %1: %2</translation>
    </message>
    <message>
        <source>先頭：%1（%2ばんの車）</source>
        <translation>In the lead: %1 (car %2)</translation>
    </message>
    <message>
        <source>当たった人：%1（%2ばんの車）</source>
        <translation>Winner: %1 (car %2)</translation>
    </message>
    <message>
        <source>（見るだけ）</source>
        <translation> (looking only)</translation>
    </message>
    <message>
        <source>見るだけで開いているので、
この回のきろくは残しません。</source>
        <translation>Opened to look only:
this round is not kept.</translation>
    </message>
    <message>
        <source>（%1番）</source>
        <translation> (No. %1)</translation>
    </message>
    <message>
        <source>パス</source>
        <translation>Pass</translation>
    </message>
    <message>
        <source>（パス）</source>
        <translation> (passed)</translation>
    </message>
    <message>
        <source>ふうとう：%1</source>
        <translation>Seal: %1</translation>
    </message>
    <message>
        <source>（レースの背景なし）</source>
        <translation>; no race background</translation>
    </message>
</context>
<context>
    <name>roster::RosterWindow</name>
    <message>
        <source>入力エラー</source>
        <translation>Input error</translation>
    </message>
    <message>
        <source>人の登録</source>
        <translation>Roster</translation>
    </message>
    <message>
        <source>画像ファイル(*.jpg *.jpeg *.png *.gif *.bmp *.JPG *.JPEG *.PNG *.GIF *.BMP)</source>
        <translation>Pictures(*.jpg *.jpeg *.png *.gif *.bmp *.JPG *.JPEG *.PNG *.GIF *.BMP)</translation>
    </message>
    <message>
        <source>新しいクラス</source>
        <translation>New class</translation>
    </message>
    <message>
        <source>クラスの名前（%1文字以内）:</source>
        <translation>Name of the class (%1 characters at most):</translation>
    </message>
    <message>
        <source>出席の全員に番が回ったので、新しく数えはじめます</source>
        <translation>Everyone here has had a turn: a new cycle begins</translation>
    </message>
    <message>
        <source>当たった人はお休み：%1人</source>
        <translation>Sitting out after a win: %1</translation>
    </message>
    <message>
        <source>しゅっせき かくにん</source>
        <translation>Who is here?</translation>
    </message>
    <message>
        <source>音声を入れない</source>
        <translation>No voice</translation>
    </message>
    <message>
        <source>倍率</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>名前</source>
        <translation>Pupil</translation>
    </message>
    <message>
        <source>画像ファイル</source>
        <translation>Photo file</translation>
    </message>
    <message>
        <source>※12文字以内</source>
        <translation>*12 chars max</translation>
    </message>
    <message>
        <source>参照</source>
        <translation>...</translation>
    </message>
    <message>
        <source>これでＯＫ</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>すべてにチェック</source>
        <translation>Tick all</translation>
    </message>
    <message>
        <source>チェックはずす</source>
        <translation>Untick all</translation>
    </message>
    <message>
        <source>クリアー</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>おわり</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>めいぼ</source>
        <translation>Book</translation>
    </message>
    <message>
        <source>当たった人は休む</source>
        <translation>Winners sit out</translation>
    </message>
    <message>
        <source>
名簿を見るだけで開きますか？（保存はしません）</source>
        <translation>
Open the roster to look only? (Nothing is saved.)</translation>
    </message>
    <message>
        <source>見るだけで開く</source>
        <translation>Look only</translation>
    </message>
    <message>
        <source>終わる</source>
        <translation>End</translation>
    </message>
    <message>
        <source>
プログラムを終了します。</source>
        <translation>
The program ends.</translation>
    </message>
    <message>
        <source>クラス</source>
        <translation>Class</translation>
    </message>
    <message>
        <source>（%1）</source>
        <translation> (%1)</translation>
    </message>
    <message>
        <source>（見るだけ）</source>
        <translation> (looking only)</translation>
    </message>
    <message>
        <source>名前は12文字以内で入力してください</source>
        <translation>Please enter a name of 12 characters at most</translation>
    </message>
    <message>
        <source>
クリアーした名簿は保存しませんでした。</source>
        <translation>
The cleared roster was not saved.</translation>
    </message>
    <message>
        <source>
この画面の名簿で上書きしますか？</source>
        <translation>
Replace it with the roster on this screen?</translation>
    </message>
    <message>
        <source>上書きしない</source>
        <translation>Keep theirs</translation>
    </message>
    <message>
        <source>上書きする</source>
        <translation>Replace</translation>
    </message>
    <message>
        <source>もう一度</source>
        <translation>Try again</translation>
    </message>
    <message>
        <source>保存しないで終わる</source>
        <translation>End without saving</translation>
    </message>
    <message>
        <source>人数は３人以上にしてください</source>
        <translation>Please tick at least 3 people</translation>
    </message>
    <message>
        <source>うごきを少なく</source>
        <translation>Less motion</translation>
    </message>
    <message>
        <source>読み込む</source>
        <translation>Read in</translation>
    </message>
    <message>
        <source>名前 %1番</source>
        <translation>Name, row %1</translation>
    </message>
    <message>
        <source>画像ファイル %1番</source>
        <translation>Photo file, row %1</translation>
    </message>
    <message>
        <source>参照 %1番</source>
        <translation>Choose a photo, row %1</translation>
    </message>
    <message>
        <source>出席 %1番</source>
        <translation>Present, row %1</translation>
    </message>
    <message>
        <source>出席 %1番 %2</source>
        <translation>Present, row %1: %2</translation>
    </message>
    <message>
        <source>休</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>引き継いで開く</source>
        <translation>Take over</translation>
    </message>
    <message>
        <source>開かない</source>
        <translation>Do not open</translation>
    </message>
    <message>
        <source>見るだけ（保存しません）</source>
        <translation>Looking only: not saved</translation>
    </message>
    <message>
        <source>見るだけで開いているので、この画面で変えた名簿は保存しません。</source>
        <translation>The class is open to look only: the changes to the roster in this window are not saved.</translation>
    </message>
    <message>
        <source>もどる</source>
        <translation>Go back</translation>
    </message>
    <message>
        <source>
「上書きしない」と、この画面で入力した名簿は保存せず、変更されたほうを残します。</source>
        <translation>
&quot;Keep theirs&quot; keeps the changed roster and does not save the one entered in this window.</translation>
    </message>
    <message>
        <source>もとにもどす</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>「クリアー」で名簿が空になっています。
空の名簿を保存して終わりますか？</source>
        <translation>&quot;Clear&quot; has emptied the roster.
Save the empty roster and end?</translation>
    </message>
    <message>
        <source>もとにもどして終わる</source>
        <translation>Bring the rows back and end</translation>
    </message>
    <message>
        <source>空のまま保存して終わる</source>
        <translation>Save it empty and end</translation>
    </message>
    <message>
        <source>同じ名前が%1人います：%2</source>
        <translation>%1 children have the same name: %2</translation>
    </message>
    <message>
        <source>%1番の「%2」を「%3」に直しました。
同じ人ですか？</source>
        <translation>Row %1: &quot;%2&quot; was mended to &quot;%3&quot;.
Is it the same child?</translation>
    </message>
    <message>
        <source>同じ人</source>
        <translation>The same child</translation>
    </message>
    <message>
        <source>別の人</source>
        <translation>Another child</translation>
    </message>
    <message>
        <source>くじに入る人：%1人（お休み %2人）</source>
        <translation>In the draw: %1 (resting: %2)</translation>
    </message>
</context>
<context>
    <name>sound</name>
    <message>
        <source>音なし：SDL の音声を始められません（%1）</source>
        <translation>no sound: cannot start SDL audio (%1)</translation>
    </message>
    <message>
        <source>音なし：音声デバイスを開けません（%1）</source>
        <translation>no sound: cannot open the audio device (%1)</translation>
    </message>
    <message>
        <source>音楽なし：サウンドフォント %1 がありません（パッケージ timgm6mb-soundfont）</source>
        <translation>no music: the soundfont %1 is missing (package timgm6mb-soundfont)</translation>
    </message>
    <message>
        <source>音楽なし：MIDI のシンセサイザーがありません（%1）</source>
        <translation>no music: no MIDI synthesizer (%1)</translation>
    </message>
    <message>
        <source>音楽なし：シンセサイザーが %1 を読み込めません（%2）</source>
        <translation>no music: the synthesizer cannot load %1 (%2)</translation>
    </message>
    <message>
        <source>（鳴らしません）</source>
        <translation>; not played</translation>
    </message>
    <message>
        <source>Standard MIDI File ではありません</source>
        <translation>not a Standard MIDI File</translation>
    </message>
    <message>
        <source>シンセサイザーが読み込めません（%1）</source>
        <translation>the synthesizer cannot load it (%1)</translation>
    </message>
    <message>
        <source>（音楽なし）</source>
        <translation>; no music</translation>
    </message>
    <message>
        <source>名前つきパイプで、ファイルではありません</source>
        <translation>a named pipe, not a file</translation>
    </message>
    <message>
        <source>デバイスで、ファイルではありません</source>
        <translation>a device, not a file</translation>
    </message>
    <message>
        <source>フォルダーで、ファイルではありません</source>
        <translation>a folder, not a file</translation>
    </message>
    <message>
        <source>ふつうのファイルではありません</source>
        <translation>not a regular file</translation>
    </message>
    <message>
        <source>音のファイルに許される %1 より大きいです</source>
        <translation>larger than the %1 a sound may have</translation>
    </message>
    <message>
        <source>RIFF WAVE のファイルではありません</source>
        <translation>not a RIFF WAVE file</translation>
    </message>
    <message>
        <source>fmt チャンクがありません</source>
        <translation>no format chunk</translation>
    </message>
    <message>
        <source>data チャンクがありません</source>
        <translation>no data chunk</translation>
    </message>
    <message>
        <source>サンプリング周波数が %1 Hz で、%2～%3 Hz の外です</source>
        <translation>a sample rate of %1 Hz, outside %2..%3 Hz</translation>
    </message>
    <message>
        <source>チャンネルが %1 で、1～%2 ではありません</source>
        <translation>%1 channels, not 1..%2</translation>
    </message>
    <message>
        <source>1サンプルが %1 ビットです</source>
        <translation>%1 bits a sample</translation>
    </message>
    <message>
        <source>サンプルが %1 バイトとあり、%2 より多いです</source>
        <translation>declares %1 bytes of samples, more than %2</translation>
    </message>
    <message>
        <source>音が %1 秒とあり、%2 秒より長いです</source>
        <translation>declares %1 s of sound, more than %2 s</translation>
    </message>
</context>
<context>
    <name>store</name>
    <message>
        <source>よみがなは、ひらがなかカタカナ24文字以内で入力してください</source>
        <translation>Please enter a reading in hiragana or katakana, 24 characters at most</translation>
    </message>
    <message>
        <source>名簿のファイル「%1」%2</source>
        <translation>The roster file &quot;%1&quot;%2</translation>
    </message>
    <message>
        <source>を読み込めません（%1）。</source>
        <translation> cannot be read (%1).</translation>
    </message>
    <message>
        <source>は、名簿を開いた後に消されたか、移されたか、置き換えられたため、この回の変更を保存できませんでした。</source>
        <translation> was deleted, moved or replaced after the roster was opened, so these changes could not be saved.</translation>
    </message>
    <message>
        <source>に保存できませんでした（%1）。
名簿はこの回の変更の前の内容のままです。</source>
        <translation> could not be saved (%1).
The roster is as it was before these changes.</translation>
    </message>
    <message>
        <source>は、開いた後に消されたか、移されたか、置き換えられたため、%1ませんでした。</source>
        <translation> was deleted, moved or replaced after it was opened, so the game could not %1.</translation>
    </message>
    <message>
        <source>に、%1ませんでした（%2）。</source>
        <translation>: could not %1 (%2).</translation>
    </message>
    <message>
        <source>はファイルではありません。</source>
        <translation> is not a file.</translation>
    </message>
    <message>
        <source>は SQLite のデータベースではありません（古い Access 形式のファイルかもしれません。Access の名簿なら、「めいぼ」の「読み込み」か erabota --import-roster で読み込めます）。</source>
        <translation> is not an SQLite database (it may be a file of the old Access format: an Access roster can be read in with &quot;Import&quot; in the &quot;Book&quot; window or with erabota --import-roster).</translation>
    </message>
    <message>
        <source>に書き込めません（書き込みの権限がありません）。</source>
        <translation> cannot be written (no permission to write).</translation>
    </message>
    <message>
        <source>のあるフォルダーに書き込めません（書き込みの権限がありません）。</source>
        <translation>: its folder cannot be written (no permission to write).</translation>
    </message>
    <message>
        <source>に表「%1」がありません。</source>
        <translation> has no table &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>の表「%1」に列「%2」がありません。</source>
        <translation>: the table &quot;%1&quot; has no column &quot;%2&quot;.</translation>
    </message>
    <message>
        <source>を開けません（%1）。</source>
        <translation> cannot be opened (%1).</translation>
    </message>
    <message>
        <source>が開かれていないため保存できません。</source>
        <translation> is not open, so nothing can be saved.</translation>
    </message>
    <message>
        <source>の名簿は、ここで開いた後に、ほかのプログラムで変更されています。</source>
        <translation>: another program changed the roster after it was opened here.</translation>
    </message>
    <message>
        <source>が開かれていないため、きろくを消せません。</source>
        <translation> is not open, so the rounds cannot be cleared.</translation>
    </message>
    <message>
        <source>きろくを消せ</source>
        <translation>clear the rounds</translation>
    </message>
    <message>
        <source>この回のきろくを書き込め</source>
        <translation>write this round</translation>
    </message>
    <message>
        <source>%1回分のきろくを書き込め</source>
        <translation>write %1 rounds</translation>
    </message>
    <message>
        <source>のきろくは保存しましたが、ファイル「%1」を消せませんでした。</source>
        <translation>: the rounds were saved, but the file &quot;%1&quot; could not be deleted.</translation>
    </message>
    <message>
        <source>保存を待つきろくのファイル「%1」を読めません（%2）。</source>
        <translation>Cannot read the file of rounds waiting to be saved, &quot;%1&quot; (%2).</translation>
    </message>
    <message>
        <source>きろくをファイル「%1」に書き込めませんでした（%2）。</source>
        <translation>Could not write the rounds to the file &quot;%1&quot; (%2).</translation>
    </message>
    <message>
        <source>ほかのプログラムが使用中で、ロックされています</source>
        <translation>another program is using it and has locked it</translation>
    </message>
    <message>
        <source>ファイルが壊れています</source>
        <translation>the file is damaged</translation>
    </message>
    <message>
        <source>SQLite のデータベースではありません</source>
        <translation>not an SQLite database</translation>
    </message>
    <message>
        <source>ディスクがいっぱいです</source>
        <translation>the disk is full</translation>
    </message>
    <message>
        <source>書き込みが許されていません</source>
        <translation>writing is not allowed</translation>
    </message>
    <message>
        <source>ファイルを開けません</source>
        <translation>the file cannot be opened</translation>
    </message>
    <message>
        <source>ファイルの読み書きに失敗しました</source>
        <translation>reading or writing the file failed</translation>
    </message>
    <message>
        <source>メモリーが足りません</source>
        <translation>not enough memory</translation>
    </message>
    <message>
        <source>予期しないエラーです</source>
        <translation>an unexpected error</translation>
    </message>
    <message>
        <source>名簿のファイル「%1」のバックアップを作れませんでした（%2）。
名簿のファイルはそのままです。</source>
        <translation>Could not make a backup of the roster file &quot;%1&quot; (%2).
The roster file is as it was.</translation>
    </message>
    <message>
        <source>ファイルが見つかりません</source>
        <translation>the file is not found</translation>
    </message>
    <message>
        <source>同じ時刻のバックアップが多すぎます</source>
        <translation>too many backups at the same time</translation>
    </message>
    <message>
        <source>フォルダーにファイルを作れません: %1</source>
        <translation>cannot make a file in the folder: %1</translation>
    </message>
    <message>
        <source>ディスクに書き込めませんでした</source>
        <translation>could not write to the disk</translation>
    </message>
    <message>
        <source>バックアップのファイルに名前を付けられません</source>
        <translation>cannot name the backup file</translation>
    </message>
    <message>
        <source>が見つかりません。
空の名簿は、端末で「erabota-makedata &quot;%1&quot;」を実行すると作れます。メニューから（erabota --user-folder で）起動すると、自分用のフォルダーに名簿が用意されます。
Access の名簿（.mdb ファイル）は、名簿を用意してから、「めいぼ」の「読み込み」か「erabota --import-roster FILE.mdb」で読み込めます。</source>
        <translation> is not found.
An empty roster is made by running &quot;erabota-makedata &quot;%1&quot;&quot; in a terminal. Started from the menu (erabota --user-folder), the game prepares a roster in a folder of your own.
An Access roster (.mdb file) can then be read in with &quot;Import&quot; in the &quot;Book&quot; window or with &quot;erabota --import-roster FILE.mdb&quot;.</translation>
    </message>
    <message>
        <source>ロックのファイルがリンクです</source>
        <translation>the lock file is a link</translation>
    </message>
    <message>
        <source>ロックのファイルがフォルダーです</source>
        <translation>the lock file is a folder</translation>
    </message>
    <message>
        <source>ロックのファイルが通常のファイルではありません</source>
        <translation>the lock file is not a regular file</translation>
    </message>
    <message>
        <source>ロックのファイルが空です</source>
        <translation>the lock file is empty</translation>
    </message>
    <message>
        <source>ロックのファイルが大きすぎます</source>
        <translation>the lock file is too large</translation>
    </message>
    <message>
        <source>ロックのファイルを読めません</source>
        <translation>the lock file cannot be read</translation>
    </message>
    <message>
        <source>ロックのファイルの中身がロックの形ではありません</source>
        <translation>the lock file does not hold a lock</translation>
    </message>
    <message>
        <source>%1ので、置き換えます</source>
        <translation>%1, so it is replaced</translation>
    </message>
    <message>
        <source>%1ので、「%2」に移して置き換えます</source>
        <translation>%1, so it is moved to &quot;%2&quot; and replaced</translation>
    </message>
    <message>
        <source>このクラス（%1）は、別のパソコン「%2」のえらぼたで開いたままになっています。
そのパソコンでまだ使っているなら、そちらで「おわり」を押してから開いてください。そのパソコンでもう使っていない（電源を切った、USBメモリーを抜いた）なら、このパソコンで引き継げます。</source>
        <translation>This class (%1) is still open in erabota on another computer, &quot;%2&quot;.
If it is still in use there, press &quot;Quit&quot; there first. If it is no longer in use there (switched off, the USB stick pulled out), this computer can take it over.</translation>
    </message>
    <message>
        <source>（プロセス %1）</source>
        <translation> (process %1)</translation>
    </message>
    <message>
        <source>このクラス（%1）は、ほかのえらぼた%2で開かれています。
そのえらぼたが動いていないのにこう出るときは、ファイル「%3」を消してください。</source>
        <translation>This class (%1) is open in another copy of erabota%2.
If this shows while that copy is not running, delete the file &quot;%3&quot;.</translation>
    </message>
    <message>
        <source>別のパソコン「%1」のロックを引き継ぐ</source>
        <translation>the lock of the other computer &quot;%1&quot; is taken over</translation>
    </message>
    <message>
        <source>に、ファイル「%1」の%2を入れられませんでした（壊れています）。ほかの%3回分は入れました。</source>
        <translation>: %2 of the file &quot;%1&quot; could not be taken in (damaged). The other %3 rounds were taken in.</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>通常のファイルではありません</source>
        <translation>not a regular file</translation>
    </message>
    <message>
        <source>%1 MBより大きいファイルです</source>
        <translation>a file larger than %1 MB</translation>
    </message>
    <message>
        <source>%1番目のきろく</source>
        <translation>round %1</translation>
    </message>
    <message>
        <source>%1は壊れています</source>
        <translation>%1 damaged</translation>
    </message>
    <message>
        <source>読めないきろくのあるファイルを残せません</source>
        <translation>the file with rounds that cannot be read cannot be kept</translation>
    </message>
    <message>
        <source>が見つかりません。クラスのフォルダー「%1」がありません。
USBメモリーやネットワークのフォルダーを使っているときは、つなぎなおしてから、もう一度起動してください。</source>
        <translation> is not found: the class folder &quot;%1&quot; is not there.
When the class is on a USB stick or a network folder, connect it again and start the game again.</translation>
    </message>
    <message>
        <source>きろくはそのままです（%1件がつながっています）</source>
        <translation>The record is as it was kept (%1 entries chained)</translation>
    </message>
    <message>
        <source>。前の版の%1件は、つながりの外です</source>
        <translation>; %1 entries of an earlier version are outside the chain</translation>
    </message>
    <message>
        <source>。消す前のきろくの終わり：%1</source>
        <translation>; the cleared record ended in %1</translation>
    </message>
    <message>
        <source>きろくの%1番が、あとから変えられています</source>
        <translation>Entry %1 of the record was changed afterwards</translation>
    </message>
    <message>
        <source>きろくの%1番より前が、消されています</source>
        <translation>Entries before entry %1 of the record were deleted</translation>
    </message>
    <message>
        <source>きろくの%1番と%2番のあいだが、消されています</source>
        <translation>Entries between entries %1 and %2 of the record were deleted</translation>
    </message>
    <message>
        <source>きろくの%1番と%2番の順番が、入れかえられています</source>
        <translation>Entries %1 and %2 of the record were swapped</translation>
    </message>
    <message>
        <source>きろくの%1番に、つながりのしるしがありません</source>
        <translation>Entry %1 of the record carries no link of the chain</translation>
    </message>
    <message>
        <source>パスを書き込め</source>
        <translation>write the pass</translation>
    </message>
    <message>
        <source>とりけしを書き込め</source>
        <translation>write the taking back</translation>
    </message>
    <message>
        <source>いちばん新しい、当たった回ではありません</source>
        <translation>it is not the newest round won</translation>
    </message>
    <message>
        <source>きろくが、ほかのプログラムで変更されています</source>
        <translation>the record was changed by another program</translation>
    </message>
    <message>
        <source>きろくの%1番は、ふうとうの通りになりません（ふうとう：%2）</source>
        <translation>Entry %1 of the record does not play out as its seal says (seal: %2)</translation>
    </message>
    <message>
        <source>ふうとうのある%1回を、もう一度やって確かめました</source>
        <translation>Played %1 sealed rounds again: each as recorded</translation>
    </message>
    <message>
        <source>この回のはじまりが、いちばん新しいきろくではありません</source>
        <translation>the beginning of this round is not the newest entry</translation>
    </message>
</context>
</TS>
