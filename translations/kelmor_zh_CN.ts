<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en_US">
<context>
    <name>AutofillDebugSheet</name>
    <message>
        <source>Autofill Debug Log</source>
        <translation>自动填写调试日志</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>BrowserScreen</name>
    <message>
        <source>Leave this page?</source>
        <translation>离开此页面？</translation>
    </message>
    <message>
        <source>What you typed into this page's form will be lost.</source>
        <translation>您在此页表单中填写的内容将会丢失。</translation>
    </message>
    <message>
        <source>Leave</source>
        <translation>离开</translation>
    </message>
    <message>
        <source>Stay</source>
        <translation>留下</translation>
    </message>
    <message>
        <source>Add a traveller first: Autofill fills forms from a passport profile.</source>
        <translation>请先添加旅客：自动填写会根据护照资料填表。</translation>
    </message>
    <message>
        <source>Choose a traveller first: Autofill fills forms from the chosen profile.</source>
        <translation>请先选择旅客：自动填写会根据所选资料填表。</translation>
    </message>
    <message>
        <source>Trip saved</source>
        <translation>行程已保存</translation>
    </message>
    <message>
        <source>Saved cookies for %1 are damaged; the page was loaded without them</source>
        <translation>%1 的已存 Cookie 已损坏，页面已在不带 Cookie 的情况下加载</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>就绪</translation>
    </message>
    <message>
        <source>Load error: %1</source>
        <translation>加载出错：%1</translation>
    </message>
    <message>
        <source>HTTP error: %1</source>
        <translation>HTTP 错误：%1</translation>
    </message>
    <message>
        <source>Not a web address</source>
        <translation>这不是网址</translation>
    </message>
    <message>
        <source>Switched profile</source>
        <translation>已切换旅客</translation>
    </message>
    <message>
        <source>Created profile: %1</source>
        <translation>已创建旅客资料：%1</translation>
    </message>
    <message>
        <source>Profile saved</source>
        <translation>资料已保存</translation>
    </message>
    <message>
        <source>That field is no longer on the page</source>
        <translation>该栏已不在页面上</translation>
    </message>
    <message>
        <source>The trip&apos;s next traveller has no profile any more.</source>
        <translation>此行程的下一位旅客已没有档案。</translation>
    </message>
    <message>
        <source>Traveller %1 of %2: %3 %4</source>
        <translation>第 %1 位旅客（共 %2 位）：%3 %4</translation>
    </message>
    <message>
        <source>Fill the next traveller (%1 of %2)</source>
        <translation>填写下一位旅客（第 %1 位，共 %2 位）</translation>
    </message>
</context>
<context>
    <name>CookieManager</name>
    <message>
        <source>The web engine's cookie store did not answer. Try again.</source>
        <translation>网页引擎的 Cookie 存储没有响应，请重试。</translation>
    </message>
</context>
<context>
    <name>CountryBookmarks</name>
    <message>
        <source>Thailand</source>
        <translation>泰国</translation>
    </message>
    <message>
        <source>TDAC (Arrival Card)</source>
        <translation>TDAC（入境卡）</translation>
    </message>
    <message>
        <source>TM30 (Residence Notification)</source>
        <translation>TM30（住址申报）</translation>
    </message>
    <message>
        <source>DTV e-Visa</source>
        <translation>DTV 电子签证</translation>
    </message>
    <message>
        <source>Thailand Privilege (Elite Visa)</source>
        <translation>泰国精英签证 (Thailand Privilege)</translation>
    </message>
    <message>
        <source>Thailand Immigration</source>
        <translation>泰国移民局</translation>
    </message>
    <message>
        <source>Singapore</source>
        <translation>新加坡</translation>
    </message>
    <message>
        <source>ICA e-Services</source>
        <translation>ICA 电子服务</translation>
    </message>
    <message>
        <source>SG Arrival Card</source>
        <translation>新加坡入境卡 (SGAC)</translation>
    </message>
    <message>
        <source>Malaysia</source>
        <translation>马来西亚</translation>
    </message>
    <message>
        <source>Malaysia Digital Arrival Card</source>
        <translation>马来西亚数字入境卡 (MDAC)</translation>
    </message>
    <message>
        <source>eVISA Malaysia</source>
        <translation>马来西亚电子签证</translation>
    </message>
    <message>
        <source>United States</source>
        <translation>美国</translation>
    </message>
    <message>
        <source>EVUS (Electronic Visa Update System)</source>
        <translation>EVUS（签证更新电子系统）</translation>
    </message>
    <message>
        <source>ESTA (Visa Waiver Program)</source>
        <translation>ESTA（免签计划）</translation>
    </message>
</context>
<context>
    <name>CountryCompleter</name>
    <message>
        <source>Utopia (specimen passports)</source>
        <translation>乌托邦（护照样本）</translation>
    </message>
</context>
<context>
    <name>DataPaths</name>
    <message>
        <source>The data folder %1 cannot be created.</source>
        <translation>无法创建数据文件夹 %1。</translation>
    </message>
</context>
<context>
    <name>DateField</name>
    <message>
        <source>Choose a date</source>
        <translation>选择日期</translation>
    </message>
</context>
<context>
    <name>FieldNames</name>
    <message>
        <source>Accommodation name</source>
        <translation>住宿名称</translation>
    </message>
    <message>
        <source>Accommodation type</source>
        <translation>住宿类型</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>地址</translation>
    </message>
    <message>
        <source>Arrival date</source>
        <translation>抵达日期</translation>
    </message>
    <message>
        <source>Birth day</source>
        <translation>出生日</translation>
    </message>
    <message>
        <source>Birth month</source>
        <translation>出生月份</translation>
    </message>
    <message>
        <source>Birth year</source>
        <translation>出生年份</translation>
    </message>
    <message>
        <source>Boarding country</source>
        <translation>出发国家</translation>
    </message>
    <message>
        <source>Boarding port</source>
        <translation>出发口岸</translation>
    </message>
    <message>
        <source>City</source>
        <translation>城市</translation>
    </message>
    <message>
        <source>Country code</source>
        <translation>国家代码</translation>
    </message>
    <message>
        <source>Date of birth</source>
        <translation>出生日期</translation>
    </message>
    <message>
        <source>Departure date</source>
        <translation>离境日期</translation>
    </message>
    <message>
        <source>Destination country</source>
        <translation>目的地国家</translation>
    </message>
    <message>
        <source>District</source>
        <translation>区/县</translation>
    </message>
    <message>
        <source>Dob day</source>
        <translation>出生日</translation>
    </message>
    <message>
        <source>Dob month</source>
        <translation>出生月份</translation>
    </message>
    <message>
        <source>Dob year</source>
        <translation>出生年份</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>电子邮箱</translation>
    </message>
    <message>
        <source>Expiry date</source>
        <translation>有效期至</translation>
    </message>
    <message>
        <source>Family name</source>
        <translation>姓</translation>
    </message>
    <message>
        <source>First name</source>
        <translation>名</translation>
    </message>
    <message>
        <source>Full name</source>
        <translation>姓名</translation>
    </message>
    <message>
        <source>Full name given first</source>
        <translation>姓名（名在前）</translation>
    </message>
    <message>
        <source>Gender</source>
        <translation>性别</translation>
    </message>
    <message>
        <source>Given name</source>
        <translation>名</translation>
    </message>
    <message>
        <source>Given names</source>
        <translation>名</translation>
    </message>
    <message>
        <source>Has visa</source>
        <translation>是否持有签证</translation>
    </message>
    <message>
        <source>Issue date</source>
        <translation>签发日期</translation>
    </message>
    <message>
        <source>Issuing country</source>
        <translation>签发国</translation>
    </message>
    <message>
        <source>Last name</source>
        <translation>姓</translation>
    </message>
    <message>
        <source>Middle name</source>
        <translation>中间名</translation>
    </message>
    <message>
        <source>Nationality</source>
        <translation>国籍</translation>
    </message>
    <message>
        <source>Passport no</source>
        <translation>护照号码</translation>
    </message>
    <message>
        <source>Passport number</source>
        <translation>护照号码</translation>
    </message>
    <message>
        <source>Phone</source>
        <translation>电话</translation>
    </message>
    <message>
        <source>Phone country code</source>
        <translation>电话国际区号</translation>
    </message>
    <message>
        <source>Phone no</source>
        <translation>电话号码</translation>
    </message>
    <message>
        <source>Phone number</source>
        <translation>电话号码</translation>
    </message>
    <message>
        <source>Place of birth</source>
        <translation>出生地</translation>
    </message>
    <message>
        <source>Place of issue</source>
        <translation>签发地</translation>
    </message>
    <message>
        <source>Postcode</source>
        <translation>邮政编码</translation>
    </message>
    <message>
        <source>Province</source>
        <translation>省/州</translation>
    </message>
    <message>
        <source>Purpose</source>
        <translation>入境目的</translation>
    </message>
    <message>
        <source>Residence country</source>
        <translation>居住国</translation>
    </message>
    <message>
        <source>Sex</source>
        <translation>性别</translation>
    </message>
    <message>
        <source>Sub district</source>
        <translation>街道/乡镇</translation>
    </message>
    <message>
        <source>Surname</source>
        <translation>姓</translation>
    </message>
    <message>
        <source>Transport no</source>
        <translation>航班号/车次</translation>
    </message>
    <message>
        <source>Travel mode</source>
        <translation>交通方式</translation>
    </message>
</context>
<context>
    <name>FillScript</name>
    <message>
        <source>The page was closed before the fill finished.</source>
        <translation>填写完成前页面已关闭。</translation>
    </message>
    <message>
        <source>The filling script stopped: %1.</source>
        <translation>填写脚本已停止：%1。</translation>
    </message>
    <message>
        <source>The page was left before the fill finished.</source>
        <translation>填写完成前已离开页面。</translation>
    </message>
</context>
<context>
    <name>FillSummaryBar</name>
    <message>
        <source>Needs you:</source>
        <translation>需您填写：</translation>
    </message>
    <message>
        <source>Autofill summary</source>
        <translation>自动填写摘要</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Close the autofill summary</source>
        <translation>关闭自动填写摘要</translation>
    </message>
    <message>
        <source>Scrolls the page to this field and puts the cursor in it</source>
        <translation>将页面滚动到此栏并把光标放入其中</translation>
    </message>
    <message>
        <source>%1: not found on the page</source>
        <translation>%1：页面上未找到</translation>
    </message>
    <message>
        <source>Show %1 more</source>
        <translation>再显示 %1 项</translation>
    </message>
</context>
<context>
    <name>FirstStartBar</name>
    <message>
        <source>Add a traveller first: Kelmor fills forms from a passport profile, made from a photo of the passport, its machine-readable lines, or typed by hand.</source>
        <translation>请先添加旅客：Kelmor 根据旅客的护照资料填表，资料可来自护照照片、机读区文字或手动输入。</translation>
    </message>
    <message>
        <source>Add traveller</source>
        <translation>添加旅客</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>FormAutofill</name>
    <message>
        <source>Autofill %1</source>
        <translation>自动填写 %1</translation>
    </message>
    <message>
        <source>%1: not filled. %2 fields ask for passport details, far more than a traveller's form has; fill this page by hand</source>
        <translation>%1：未填写。有 %2 个字段要求填写护照信息，远超一般旅客表单，请手动填写此页</translation>
    </message>
    <message>
        <source>%1: cancelled · %2 filled</source>
        <translation>%1：已取消 · 已填 %2 项</translation>
    </message>
    <message>
        <source>%1: stopped at the %2 s time limit · %3 filled</source>
        <translation>%1：已到 %2 秒时限，已停止 · 已填 %3 项</translation>
    </message>
    <message>
        <source>%1: the page interrupted the fill · %2 filled</source>
        <translation>%1：页面中断了填写 · 已填 %2 项</translation>
    </message>
    <message>
        <source>%1: nothing to fill here</source>
        <translation>%1：此页没有可填写的内容</translation>
    </message>
    <message>
        <source>%1: %2 filled</source>
        <translation>%1：已填 %2 项</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <comment>the names so far, then one more</comment>
        <translation>%1、%2</translation>
    </message>
    <message numerus="yes">
        <source>%1 and %n more</source>
        <comment>the first names, then how many more</comment>
        <translation><numerusform>%1 等另外 %n 项</numerusform></translation>
    </message>
    <message numerus="yes">
        <source>%1: %2 filled · %n needs you: %3</source>
        <translation><numerusform>%1：已填 %2 项 · %n 项需您填写：%3</numerusform></translation>
    </message>
    <message numerus="yes">
        <source>%1: %2 filled · %n need you: %3</source>
        <translation><numerusform>%1：已填 %2 项 · %n 项需您填写：%3</numerusform></translation>
    </message>
    <message>
        <source>Autofill is already running</source>
        <translation>自动填写正在进行中</translation>
    </message>
    <message>
        <source>Autofilling %1...</source>
        <translation>正在自动填写 %1…</translation>
    </message>
    <message>
        <source>Autofill %1 failed: %2</source>
        <translation>自动填写 %1 失败：%2</translation>
    </message>
</context>
<context>
    <name>InterfaceLanguage</name>
    <message>
        <source>System</source>
        <comment>the interface language: as the desktop's</comment>
        <translation>跟随系统</translation>
    </message>
</context>
<context>
    <name>LauncherBar</name>
    <message>
        <source>Country</source>
        <translation>国家</translation>
    </message>
    <message>
        <source>Popular visa / arrival links</source>
        <translation>常用签证 / 入境网站</translation>
    </message>
    <message>
        <source>Settings / Profiles</source>
        <translation>设置 / 旅客资料</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Set as homepage</source>
        <translation>设为主页</translation>
    </message>
    <message>
        <source>site</source>
        <comment>the homepage when it has no name</comment>
        <translation>网站</translation>
    </message>
    <message>
        <source>Set %1 as homepage</source>
        <translation>已将 %1 设为主页</translation>
    </message>
</context>
<context>
    <name>MrzPasteDialog</name>
    <message>
        <source>Paste the MRZ lines</source>
        <translation>粘贴机读区文字</translation>
    </message>
    <message>
        <source>Type or paste the two lines at the bottom of the passport's photo page (three lines on an ID card), as they are printed, with every &lt;.</source>
        <translation>输入或粘贴护照资料页底部的两行文字（身份证为三行），按原样照录，每个 &lt; 都不能少。</translation>
    </message>
    <message>
        <source>Machine-readable zone</source>
        <translation>机读区</translation>
    </message>
    <message>
        <source>Fill the form</source>
        <translation>填入表单</translation>
    </message>
    <message>
        <source>Type or paste the lines first.</source>
        <translation>请先输入或粘贴机读区文字。</translation>
    </message>
    <message>
        <source>These lines are not a machine-readable zone: a passport has two lines of 44 characters, an ID card two of 36 or three of 30, made of A–Z, 0–9 and &lt;.</source>
        <translation>这不是机读区文字：护照为两行、每行 44 个字符，身份证为两行 36 个或三行 30 个字符，只含 A–Z、0–9 和 &lt;。</translation>
    </message>
    <message>
        <source>the document number</source>
        <translation>证件号码</translation>
    </message>
    <message>
        <source>the date of birth</source>
        <translation>出生日期</translation>
    </message>
    <message>
        <source>the date of expiry</source>
        <translation>有效期</translation>
    </message>
    <message>
        <source>the personal number</source>
        <translation>个人号码</translation>
    </message>
    <message>
        <source>the whole zone</source>
        <translation>整个机读区</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <comment>the list so far, then one more</comment>
        <translation>%1、%2</translation>
    </message>
    <message>
        <source>%1 and %2</source>
        <comment>the list so far, then its last</comment>
        <translation>%1和%2</translation>
    </message>
    <message>
        <source>The check digit of %1 does not match. A character is probably mistyped: compare the lines with the passport.</source>
        <translation>%1的校验位不符，可能有字符输错了：请对照护照核对。</translation>
    </message>
    <message>
        <source>The check digits of %1 do not match. A character is probably mistyped: compare the lines with the passport.</source>
        <translation>%1的校验位不符，可能有字符输错了：请对照护照核对。</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>MrzScanScreen</name>
    <message>
        <source>Could not write %1: %2</source>
        <translation>无法写入 %1：%2</translation>
    </message>
    <message>
        <source>No camera found. Use "Select from album".</source>
        <translation>未找到摄像头。请使用“从相册选择”。</translation>
    </message>
    <message>
        <source>Analyzing passport image...</source>
        <translation>正在分析护照图片…</translation>
    </message>
    <message>
        <source>Scan Passport MRZ</source>
        <translation>扫描护照机读区</translation>
    </message>
    <message>
        <source>Select from album</source>
        <translation>从相册选择</translation>
    </message>
    <message>
        <source>Images (*.jpg *.jpeg *.png *.bmp *.webp *.tif *.tiff)</source>
        <translation>图片 (*.jpg *.jpeg *.png *.bmp *.webp *.tif *.tiff)</translation>
    </message>
    <message>
        <source>Could not create the temporary folder %1.</source>
        <translation>无法创建临时文件夹 %1。</translation>
    </message>
    <message>
        <source>No MRZ lines detected. Please ensure lines are inside the frame.</source>
        <translation>未检测到机读区文字，请确保文字位于框内。</translation>
    </message>
    <message>
        <source>Could not read MRZ. Please adjust alignment and rotation.</source>
        <translation>无法识别机读区，请调整位置和角度。</translation>
    </message>
    <message>
        <source>Processing failed: %1</source>
        <translation>处理失败：%1</translation>
    </message>
</context>
<context>
    <name>NativeChannel</name>
    <message>
        <source>The passport reader (kelmor-ocr) is not installed.</source>
        <translation>未安装护照识别程序 (kelmor-ocr)。</translation>
    </message>
    <message>
        <source>The passport reader (kelmor-ocr) is not installed at %1.</source>
        <translation>%1 处未安装护照识别程序 (kelmor-ocr)。</translation>
    </message>
    <message>
        <source>The passport reader could not be started: %1.</source>
        <translation>无法启动护照识别程序：%1。</translation>
    </message>
    <message numerus="yes">
        <source>The passport reader did not answer within %n seconds.</source>
        <translation><numerusform>护照识别程序在 %n 秒内没有响应。</numerusform></translation>
    </message>
    <message>
        <source>The passport reader stopped unexpectedly while reading the image.</source>
        <translation>护照识别程序在读取图片时意外停止。</translation>
    </message>
    <message>
        <source>The passport reader could not read the image (exit code %1).</source>
        <translation>护照识别程序无法读取该图片（退出代码 %1）。</translation>
    </message>
    <message>
        <source>The passport reader could not read the image: %1</source>
        <translation>护照识别程序无法读取该图片：%1</translation>
    </message>
</context>
<context>
    <name>NavigationBar</name>
    <message>
        <source>Back</source>
        <translation>后退</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>前进</translation>
    </message>
    <message>
        <source>Reload</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>Search or enter address</source>
        <translation>搜索或输入网址</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>地址栏</translation>
    </message>
</context>
<context>
    <name>PassportCropScreen</name>
    <message>
        <source>USE TWO FINGERS TO ROTATE AND ZOOM</source>
        <translation>用双指旋转和缩放</translation>
    </message>
    <message>
        <source>Important: Align the 2 MRZ lines to the bottom of the frame</source>
        <translation>重要：将两行机读区文字对齐框的底部</translation>
    </message>
    <message>
        <source>Align Passport</source>
        <translation>对齐护照</translation>
    </message>
    <message>
        <source>Scan</source>
        <translation>扫描</translation>
    </message>
    <message>
        <source>Could not capture image</source>
        <translation>无法截取图片</translation>
    </message>
    <message>
        <source>There is not enough memory to draw the frame.</source>
        <translation>内存不足，无法绘制画面。</translation>
    </message>
    <message>
        <source>Could not encode image</source>
        <translation>无法编码图片</translation>
    </message>
    <message>
        <source>Crop failed: %1</source>
        <translation>裁剪失败：%1</translation>
    </message>
</context>
<context>
    <name>PassportImageDrop</name>
    <message>
        <source>Drop one passport image at a time.</source>
        <translation>请一次只拖入一张护照图片。</translation>
    </message>
    <message>
        <source>Only a passport image (JPG, PNG or HEIC) can make a profile.</source>
        <translation>只有护照图片（JPG、PNG 或 HEIC）才能创建旅客资料。</translation>
    </message>
</context>
<context>
    <name>PassportImport</name>
    <message>
        <source>Check the details read from the photo</source>
        <translation>请核对从照片中读取的信息</translation>
    </message>
    <message>
        <source>Reading passport image...</source>
        <translation>正在读取护照图片…</translation>
    </message>
    <message>
        <source>Profile creation failed</source>
        <translation>创建旅客资料失败</translation>
    </message>
    <message>
        <source>Could not parse passport image: %1</source>
        <translation>无法识别护照图片：%1</translation>
    </message>
    <message>
        <source>images (*.jpg *.jpeg *.png *.heic)</source>
        <translation>图片 (*.jpg *.jpeg *.png *.heic)</translation>
    </message>
</context>
<context>
    <name>PassportOcrService</name>
    <message>
        <source>Exception: Could not extract MRZ from image on Windows</source>
        <translation>异常：无法从图片中提取机读区 (Windows)</translation>
    </message>
</context>
<context>
    <name>PassportValidity</name>
    <message>
        <source>Passport expired %1</source>
        <translation>护照已于%1过期</translation>
    </message>
    <message>
        <source>Passport expires %1: many countries need six months</source>
        <translation>护照将于%1到期：许多国家要求有效期不少于六个月</translation>
    </message>
    <message>
        <source>expired</source>
        <translation>已过期</translation>
    </message>
    <message>
        <source>expires soon</source>
        <translation>即将到期</translation>
    </message>
    <message>
        <source>%1 • %2</source>
        <comment>a profile in a list, then its passport's badge</comment>
        <translation>%1 • %2</translation>
    </message>
</context>
<context>
    <name>PhotoRefusedDialog</name>
    <message>
        <source>The photo could not be read</source>
        <translation>无法识别这张照片</translation>
    </message>
    <message>
        <source>Try another photo</source>
        <translation>换一张照片</translation>
    </message>
    <message>
        <source>Paste the MRZ lines</source>
        <translation>粘贴机读区文字</translation>
    </message>
    <message>
        <source>Enter by hand</source>
        <translation>手动输入</translation>
    </message>
    <message>
        <source>No machine-readable zone was found in this photo: the two lines of letters, digits and &lt;&lt;&lt; at the bottom of the passport's photo page (three lines on the back of an ID card). Take the photo with the whole page in the picture.</source>
        <translation>这张照片中没有找到机读区，即护照资料页底部由字母、数字和 &lt;&lt;&lt; 组成的两行文字（身份证背面为三行）。拍照时请把整页拍进画面。</translation>
    </message>
    <message>
        <source>The lines at the bottom of the page are too blurred or too small to read. Take the photo again closer to the page, in even light, and hold still.</source>
        <translation>页面底部的文字太模糊或太小，无法识别。请靠近页面，在均匀的光线下重新拍摄，并保持稳定。</translation>
    </message>
    <message>
        <source>What was read does not match the check digits printed in the zone, so it was not used. Type the lines as they are printed, or enter the details by hand.</source>
        <translation>识别结果与机读区中印的校验位不符，因此未予采用。请照原样输入这几行文字，或手动填写信息。</translation>
    </message>
    <message>
        <source>the passport number</source>
        <translation>护照号码</translation>
    </message>
    <message>
        <source>the date of birth</source>
        <translation>出生日期</translation>
    </message>
    <message>
        <source>the date of expiry</source>
        <translation>有效期</translation>
    </message>
    <message>
        <source>the name</source>
        <translation>姓名</translation>
    </message>
    <message>
        <source>the issuing country</source>
        <translation>签发国</translation>
    </message>
    <message>
        <source>the nationality</source>
        <translation>国籍</translation>
    </message>
    <message>
        <source>the sex</source>
        <translation>性别</translation>
    </message>
    <message>
        <source>a field of the zone</source>
        <translation>机读区中的某个字段</translation>
    </message>
    <message>
        <source>The zone was found, but %1 could not be read with certainty, so nothing was guessed. A sharper photo without glare on the lines may read; or type the lines.</source>
        <translation>已找到机读区，但无法确定识别出%1，因此没有猜测。换一张更清晰、文字处无反光的照片也许能识别；也可以直接输入这几行文字。</translation>
    </message>
    <message>
        <source>The passport reader could not read this photo. Try a sharper photo of the whole page, or type the lines at the bottom of the page.</source>
        <translation>护照识别程序无法读取这张照片。请换一张更清晰的整页照片，或输入页面底部的几行文字。</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>PreferencesStore</name>
    <message>
        <source>Could not create the data folder %1.</source>
        <translation>无法创建数据文件夹 %1。</translation>
    </message>
    <message>
        <source>Could not open the preferences file %1: %2</source>
        <translation>无法打开设置文件 %1：%2</translation>
    </message>
    <message>
        <source>Could not save your settings: %1</source>
        <translation>无法保存您的设置：%1</translation>
    </message>
</context>
<context>
    <name>ProfileBar</name>
    <message>
        <source>Profile</source>
        <translation>旅客</translation>
    </message>
    <message>
        <source>Edit profile</source>
        <translation>编辑旅客资料</translation>
    </message>
    <message>
        <source>Create profile</source>
        <translation>新建旅客资料</translation>
    </message>
    <message>
        <source>Autofill debug</source>
        <translation>自动填写调试</translation>
    </message>
    <message>
        <source>Debug</source>
        <translation>调试</translation>
    </message>
    <message>
        <source>Autofill is running: press to stop it (Esc)</source>
        <translation>正在自动填写：点此停止 (Esc)</translation>
    </message>
    <message>
        <source>Fill this page from the chosen profile (Ctrl+Shift+L)</source>
        <translation>用所选旅客资料填写此页 (Ctrl+Shift+L)</translation>
    </message>
    <message>
        <source>Add a traveller first: Autofill fills forms from a passport profile.</source>
        <translation>请先添加旅客：自动填写会根据护照资料填表。</translation>
    </message>
    <message>
        <source>Choose a traveller first: Autofill fills forms from the chosen profile.</source>
        <translation>请先选择旅客：自动填写会根据所选资料填表。</translation>
    </message>
    <message>
        <source>⏹ Stop autofill</source>
        <translation>⏹ 停止填写</translation>
    </message>
    <message>
        <source>🪄 Autofill</source>
        <translation>🪄 自动填写</translation>
    </message>
    <message>
        <source>Stop autofill</source>
        <translation>停止填写</translation>
    </message>
    <message>
        <source>Autofill</source>
        <translation>自动填写</translation>
    </message>
</context>
<context>
    <name>ProfileCredentialStore</name>
    <message>
        <source>The saved login for %1 is damaged and cannot be read.</source>
        <translation>%1 的已存登录信息已损坏，无法读取。</translation>
    </message>
</context>
<context>
    <name>ProfileDetailScreen</name>
    <message>
        <source>Passport number</source>
        <translation>护照号码</translation>
    </message>
    <message>
        <source>Issuing country</source>
        <translation>签发国</translation>
    </message>
    <message>
        <source>Nationality</source>
        <translation>国籍</translation>
    </message>
    <message>
        <source>Surname</source>
        <translation>姓</translation>
    </message>
    <message>
        <source>Given names</source>
        <translation>名</translation>
    </message>
    <message>
        <source>Middle name</source>
        <translation>中间名</translation>
    </message>
    <message>
        <source>Sex</source>
        <translation>性别</translation>
    </message>
    <message>
        <source>Date of birth</source>
        <translation>出生日期</translation>
    </message>
    <message>
        <source>Place of birth</source>
        <translation>出生地</translation>
    </message>
    <message>
        <source>Date of issue</source>
        <translation>签发日期</translation>
    </message>
    <message>
        <source>Place of issue</source>
        <translation>签发地</translation>
    </message>
    <message>
        <source>Date of expiry</source>
        <translation>有效期至</translation>
    </message>
    <message>
        <source>Validity</source>
        <translation>有效状态</translation>
    </message>
    <message>
        <source>Phone</source>
        <translation>电话</translation>
    </message>
    <message>
        <source>E-mail</source>
        <translation>电子邮箱</translation>
    </message>
    <message>
        <source>Delete Profile</source>
        <translation>删除旅客资料</translation>
    </message>
    <message>
        <source>Display Name</source>
        <translation>显示名称</translation>
    </message>
    <message>
        <source>Male</source>
        <translation>男</translation>
    </message>
    <message>
        <source>Female</source>
        <translation>女</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>未知</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>Edit profile</source>
        <translation>编辑旅客资料</translation>
    </message>
    <message>
        <source>Profile saved</source>
        <translation>资料已保存</translation>
    </message>
    <message>
        <source>Delete Profile?</source>
        <translation>删除旅客资料？</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the profile for "%1"? This action cannot be undone.</source>
        <translation>确定要删除“%1”的旅客资料吗？此操作无法撤销。</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Profile "%1" deleted</source>
        <translation>已删除旅客资料“%1”</translation>
    </message>
    <message>
        <source>Profile Details</source>
        <translation>旅客资料详情</translation>
    </message>
</context>
<context>
    <name>ProfileEditorScreen</name>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Passport</source>
        <translation>护照</translation>
    </message>
    <message>
        <source>Passport number</source>
        <translation>护照号码</translation>
    </message>
    <message>
        <source>Issuing country</source>
        <translation>签发国</translation>
    </message>
    <message>
        <source>Nationality</source>
        <translation>国籍</translation>
    </message>
    <message>
        <source>Code or name, e.g. THA or Thailand</source>
        <translation>代码或名称，如 THA 或 Thailand</translation>
    </message>
    <message>
        <source>Surname</source>
        <translation>姓</translation>
    </message>
    <message>
        <source>Given names</source>
        <translation>名</translation>
    </message>
    <message>
        <source>Middle name</source>
        <translation>中间名</translation>
    </message>
    <message>
        <source>Sex</source>
        <translation>性别</translation>
    </message>
    <message>
        <source>Choose</source>
        <translation>请选择</translation>
    </message>
    <message>
        <source>Date of birth</source>
        <translation>出生日期</translation>
    </message>
    <message>
        <source>Place of birth</source>
        <translation>出生地</translation>
    </message>
    <message>
        <source>Date of issue</source>
        <translation>签发日期</translation>
    </message>
    <message>
        <source>Place of issue</source>
        <translation>签发地</translation>
    </message>
    <message>
        <source>Date of expiry</source>
        <translation>有效期至</translation>
    </message>
    <message>
        <source>Contact</source>
        <translation>联系方式</translation>
    </message>
    <message>
        <source>E-mail</source>
        <translation>电子邮箱</translation>
    </message>
    <message>
        <source>e.g. name@example.org</source>
        <translation>如 name@example.org</translation>
    </message>
    <message>
        <source>New Profile</source>
        <translation>新建旅客资料</translation>
    </message>
    <message>
        <source>Edit Profile</source>
        <translation>编辑旅客资料</translation>
    </message>
    <message>
        <source>Country calling code</source>
        <translation>国际区号</translation>
    </message>
    <message>
        <source>e.g. 66</source>
        <translation>如 66</translation>
    </message>
    <message>
        <source>Phone number</source>
        <translation>电话号码</translation>
    </message>
    <message>
        <source>e.g. 81 234 5678</source>
        <translation>如 81 234 5678</translation>
    </message>
    <message>
        <source>Phone</source>
        <translation>电话</translation>
    </message>
    <message>
        <source>Numbers typed into forms</source>
        <translation>在表单中填过的号码</translation>
    </message>
    <message>
        <source>The newest of these is filled into forms before the phone above.</source>
        <translation>其中最新的号码会优先于上面的电话填入表单。</translation>
    </message>
    <message>
        <source>None</source>
        <translation>无</translation>
    </message>
    <message>
        <source>Delete %1</source>
        <translation>删除 %1</translation>
    </message>
    <message>
        <source>The date of birth is in the future</source>
        <translation>出生日期不能晚于今天</translation>
    </message>
    <message>
        <source>Must come after the date of issue</source>
        <translation>必须晚于签发日期</translation>
    </message>
    <message>
        <source>Fill in and correct the marked fields to save.</source>
        <translation>请填写并更正标出的字段后再保存。</translation>
    </message>
    <message>
        <source>The zone as read</source>
        <translation>识别出的机读区</translation>
    </message>
    <message>
        <source>The passport photo</source>
        <translation>护照照片</translation>
    </message>
    <message>
        <source>Which country?</source>
        <translation>是哪个国家？</translation>
    </message>
    <message>
        <source>This profile was deleted while you were editing it, so it was not saved.</source>
        <translation>您编辑期间这份资料已被删除，因此未能保存。</translation>
    </message>
    <message>
        <source>The profile was not saved: %1</source>
        <translation>资料未保存：%1</translation>
    </message>
    <message>
        <source>Save this new profile before leaving?</source>
        <translation>离开前保存这份新资料吗？</translation>
    </message>
    <message>
        <source>Save the changes to this profile before leaving?</source>
        <translation>离开前保存对这份资料的修改吗？</translation>
    </message>
    <message>
        <source>Save this new profile before quitting?</source>
        <translation>退出前保存这份新资料吗？</translation>
    </message>
    <message>
        <source>Save the changes to this profile before quitting?</source>
        <translation>退出前保存对这份资料的修改吗？</translation>
    </message>
    <message>
        <source>Unsaved changes</source>
        <translation>修改尚未保存</translation>
    </message>
    <message>
        <source>Some fields need correcting before it can be saved.</source>
        <translation>部分字段需要更正后才能保存。</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>放弃</translation>
    </message>
    <message>
        <source>Keep editing</source>
        <translation>继续编辑</translation>
    </message>
    <message>
        <source>Male</source>
        <translation>男</translation>
    </message>
    <message>
        <source>Female</source>
        <translation>女</translation>
    </message>
    <message>
        <source>Unspecified</source>
        <translation>未注明</translation>
    </message>
</context>
<context>
    <name>ProfileFieldRules</name>
    <message>
        <source>Required</source>
        <translation>必填</translation>
    </message>
    <message>
        <source>Letters A–Z and digits only</source>
        <translation>只能包含字母 A–Z 和数字</translation>
    </message>
    <message>
        <source>At most 15 letters and digits</source>
        <translation>最多 15 个字母和数字</translation>
    </message>
    <message>
        <source>Three letters, such as THA</source>
        <translation>三个字母，如 THA</translation>
    </message>
    <message>
        <source>No country has the code %1</source>
        <translation>没有国家使用代码 %1</translation>
    </message>
    <message>
        <source>Write the date as YYYY-MM-DD</source>
        <translation>请按 YYYY-MM-DD 格式填写日期</translation>
    </message>
    <message>
        <source>There is no such date</source>
        <translation>没有这个日期</translation>
    </message>
    <message>
        <source>An address such as name@example.org</source>
        <translation>邮箱地址，如 name@example.org</translation>
    </message>
    <message>
        <source>Put the country calling code in the + box</source>
        <translation>请把国际区号填在 + 框中</translation>
    </message>
    <message>
        <source>Digits only (blanks and dashes are fine)</source>
        <translation>只能填数字（可含空格和连字符）</translation>
    </message>
    <message>
        <source>One to three digits, such as 66</source>
        <translation>一到三位数字，如 66</translation>
    </message>
</context>
<context>
    <name>ProfileSourceMenu</name>
    <message>
        <source>From a passport photo…</source>
        <translation>从护照照片…</translation>
    </message>
    <message>
        <source>Enter by hand…</source>
        <translation>手动输入…</translation>
    </message>
    <message>
        <source>Paste the MRZ lines…</source>
        <translation>粘贴机读区文字…</translation>
    </message>
</context>
<context>
    <name>ProfilesScreen</name>
    <message>
        <source>Open Browser</source>
        <translation>打开浏览器</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Kelmor • Profiles</source>
        <translation>Kelmor • 旅客资料</translation>
    </message>
</context>
<context>
    <name>ProgramModule</name>
    <message>
        <source>Kelmor's %1 is missing. Install Kelmor again.</source>
        <translation>Kelmor 缺少 %1，请重新安装 Kelmor。</translation>
    </message>
    <message>
        <source>Kelmor's %1 could not be loaded: %2</source>
        <translation>无法加载 Kelmor 的 %1：%2</translation>
    </message>
</context>
<context>
    <name>QLineEdit</name>
    <message>
        <source>&amp;Undo</source>
        <translation>撤消(&amp;U)</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>重做(&amp;R)</translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation>剪切(&amp;T)</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>复制(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>粘贴(&amp;P)</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>全选</translation>
    </message>
</context>
<context>
    <name>QPlatformTheme</name>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>丢弃</translation>
    </message>
    <message>
        <source>&amp;Yes</source>
        <translation>是(&amp;Y)</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>否(&amp;N)</translation>
    </message>
</context>
<context>
    <name>QWidgetTextControl</name>
    <message>
        <source>&amp;Undo</source>
        <translation>撤消(&amp;U)</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>重做(&amp;R)</translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation>剪切(&amp;T)</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>复制(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>粘贴(&amp;P)</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>全选</translation>
    </message>
</context>
<context>
    <name>SavePasswordPrompt</name>
    <message>
        <source>Save password?</source>
        <translation>保存密码？</translation>
    </message>
    <message>
        <source>Not now</source>
        <translation>暂不</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Save login for %1 to this profile?

Username: %2</source>
        <translation>将 %1 的登录信息保存到此旅客资料？

用户名：%2</translation>
    </message>
</context>
<context>
    <name>SavedLogins</name>
    <message>
        <source>Could not save password: %1</source>
        <translation>无法保存密码：%1</translation>
    </message>
    <message>
        <source>Saved credentials for %1 in current profile</source>
        <translation>已将 %1 的登录信息保存到当前旅客资料</translation>
    </message>
    <message>
        <source>Autofilled saved credentials for %1</source>
        <translation>已自动填写 %1 的已存登录信息</translation>
    </message>
</context>
<context>
    <name>SecretStore</name>
    <message>
        <source>Access to the system keyring was denied</source>
        <translation>系统密钥环拒绝了访问</translation>
    </message>
    <message>
        <source>No system keyring is available</source>
        <translation>没有可用的系统密钥环</translation>
    </message>
    <message>
        <source>The system keyring could not be used</source>
        <translation>无法使用系统密钥环</translation>
    </message>
</context>
<context>
    <name>SettingsScreen</name>
    <message>
        <source>Profile Management</source>
        <translation>旅客资料管理</translation>
    </message>
    <message>
        <source>Add traveller</source>
        <translation>添加旅客</translation>
    </message>
    <message>
        <source>From a passport photo, by hand or from the zone's lines</source>
        <translation>通过护照照片、手动输入或机读区文字添加</translation>
    </message>
    <message>
        <source>Manage profiles</source>
        <translation>管理旅客资料</translation>
    </message>
    <message>
        <source>Choose the active profile, delete profiles</source>
        <translation>选择当前旅客，删除资料</translation>
    </message>
    <message>
        <source>Join Community</source>
        <translation>加入社群</translation>
    </message>
    <message>
        <source>Telegram Group</source>
        <translation>Telegram 群组</translation>
    </message>
    <message>
        <source>WeChat Group</source>
        <translation>微信群</translation>
    </message>
    <message>
        <source>Scan QR code to join</source>
        <translation>扫码加入</translation>
    </message>
    <message>
        <source>About Kelmor</source>
        <translation>关于 Kelmor</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>版本</translation>
    </message>
    <message>
        <source>Official Website</source>
        <translation>官方网站</translation>
    </message>
    <message>
        <source>Privacy Policy</source>
        <translation>隐私政策</translation>
    </message>
    <message>
        <source>How we protect your data</source>
        <translation>我们如何保护您的数据</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>No profiles found</source>
        <translation>暂无旅客资料</translation>
    </message>
    <message>
        <source>Profiles created via MRZ scanning will appear here.</source>
        <translation>扫描机读区创建的资料会显示在这里。</translation>
    </message>
    <message>
        <source>%1 • active</source>
        <comment>a profile's line in the list, then that it is the active one</comment>
        <translation>%1 • 当前</translation>
    </message>
    <message>
        <source>Scan the QR code to join our WeChat community:</source>
        <translation>扫描二维码，加入我们的微信群：</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
</context>
<context>
    <name>ShownDate</name>
    <message>
        <source>yyyy-MM-dd</source>
        <comment>the format of dates shown to the user, as QDate::toString reads it (M, MM, MMM, d, yyyy)</comment>
        <translation>yyyy年M月d日</translation>
    </message>
</context>
<context>
    <name>TdacPageHooks</name>
    <message>
        <source>Could not save the TDAC phone: %1</source>
        <translation>无法保存 TDAC 中的电话：%1</translation>
    </message>
    <message>
        <source>Saved TDAC phone to current profile</source>
        <translation>已将 TDAC 中的电话保存到当前旅客资料</translation>
    </message>
</context>
<context>
    <name>TitleBar</name>
    <message>
        <source>Back</source>
        <translation>返回</translation>
    </message>
</context>
<context>
    <name>TripBar</name>
    <message>
        <source>Trip</source>
        <translation>行程</translation>
    </message>
    <message>
        <source>New trip…</source>
        <translation>新建行程…</translation>
    </message>
    <message>
        <source>Edit trip…</source>
        <translation>编辑行程…</translation>
    </message>
    <message>
        <source>New or edit trip</source>
        <translation>新建或编辑行程</translation>
    </message>
    <message>
        <source>Next traveller</source>
        <translation>下一位旅客</translation>
    </message>
    <message>
        <source>Switch to the trip's next traveller</source>
        <translation>切换到本行程的下一位旅客</translation>
    </message>
    <message>
        <source>No trip</source>
        <translation>无行程</translation>
    </message>
</context>
<context>
    <name>TripEditorScreen</name>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Name of the trip</source>
        <translation>行程名称</translation>
    </message>
    <message>
        <source>e.g. Bangkok, March</source>
        <translation>如：三月曼谷</translation>
    </message>
    <message>
        <source>Destination country</source>
        <translation>目的地国家</translation>
    </message>
    <message>
        <source>e.g. THA or Thailand</source>
        <translation>如 THA 或 Thailand</translation>
    </message>
    <message>
        <source>Arrival</source>
        <translation>抵达</translation>
    </message>
    <message>
        <source>Departure</source>
        <translation>离境</translation>
    </message>
    <message>
        <source>Travelling by</source>
        <translation>交通方式</translation>
    </message>
    <message>
        <source>Air</source>
        <translation>航空</translation>
    </message>
    <message>
        <source>Land</source>
        <translation>陆路</translation>
    </message>
    <message>
        <source>Sea</source>
        <translation>海路</translation>
    </message>
    <message>
        <source>Flight, vessel or vehicle number</source>
        <translation>航班号、船名或车牌号</translation>
    </message>
    <message>
        <source>e.g. TG 931</source>
        <translation>如 TG 931</translation>
    </message>
    <message>
        <source>Country boarded in</source>
        <translation>出发国家</translation>
    </message>
    <message>
        <source>e.g. D or Germany</source>
        <translation>如 D 或 Germany</translation>
    </message>
    <message>
        <source>Airport or port boarded at</source>
        <translation>出发机场或港口</translation>
    </message>
    <message>
        <source>e.g. FRA</source>
        <translation>如 FRA</translation>
    </message>
    <message>
        <source>Purpose</source>
        <translation>入境目的</translation>
    </message>
    <message>
        <source>Holiday</source>
        <translation>旅游</translation>
    </message>
    <message>
        <source>Business</source>
        <translation>商务</translation>
    </message>
    <message>
        <source>Meeting</source>
        <translation>会议</translation>
    </message>
    <message>
        <source>Education</source>
        <translation>学习</translation>
    </message>
    <message>
        <source>Employment</source>
        <translation>工作</translation>
    </message>
    <message>
        <source>Medical</source>
        <translation>就医</translation>
    </message>
    <message>
        <source>Transit</source>
        <translation>过境</translation>
    </message>
    <message>
        <source>Visiting</source>
        <translation>探亲访友</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>其他</translation>
    </message>
    <message>
        <source>Staying at</source>
        <translation>住宿类型</translation>
    </message>
    <message>
        <source>Hotel</source>
        <translation>酒店</translation>
    </message>
    <message>
        <source>Hostel</source>
        <translation>青年旅舍</translation>
    </message>
    <message>
        <source>Guest house</source>
        <translation>民宿</translation>
    </message>
    <message>
        <source>Friends or family</source>
        <translation>亲友家</translation>
    </message>
    <message>
        <source>Apartment</source>
        <translation>公寓</translation>
    </message>
    <message>
        <source>Name of the place</source>
        <translation>住宿名称</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>地址</translation>
    </message>
    <message>
        <source>Sub-district</source>
        <translation>街道/乡镇</translation>
    </message>
    <message>
        <source>District</source>
        <translation>区/县</translation>
    </message>
    <message>
        <source>City</source>
        <translation>城市</translation>
    </message>
    <message>
        <source>Province or state</source>
        <translation>省/州</translation>
    </message>
    <message>
        <source>Post code</source>
        <translation>邮政编码</translation>
    </message>
    <message>
        <source>Countries visited in the last 14 days</source>
        <translation>过去 14 天内到访的国家</translation>
    </message>
    <message>
        <source>e.g. VNM, KHM</source>
        <translation>如 VNM, KHM</translation>
    </message>
    <message>
        <source>Travellers</source>
        <translation>旅客</translation>
    </message>
    <message>
        <source>Travellers (drag to order)</source>
        <translation>旅客（拖动排序）</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>New Trip</source>
        <translation>新建行程</translation>
    </message>
    <message>
        <source>Edit Trip</source>
        <translation>编辑行程</translation>
    </message>
    <message>
        <source>Not given</source>
        <translation>未填写</translation>
    </message>
    <message>
        <source>Required</source>
        <translation>必填</translation>
    </message>
    <message>
        <source>This trip was deleted meanwhile; it was not saved.</source>
        <translation>此行程已在此期间被删除，未能保存。</translation>
    </message>
</context>
<context>
    <name>TripFieldRules</name>
    <message>
        <source>A flight number such as TG 931</source>
        <translation>航班号，如 TG 931</translation>
    </message>
    <message>
        <source>A country code such as THA, or its name</source>
        <translation>国家代码（如 THA）或国家名称</translation>
    </message>
    <message>
        <source>The arrival is in the past</source>
        <translation>抵达日期已过</translation>
    </message>
    <message>
        <source>The departure comes before the arrival</source>
        <translation>离境日期早于抵达日期</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Kelmor is already running with this data folder</source>
        <translation>Kelmor 已在使用此数据文件夹运行</translation>
    </message>
    <message>
        <source>%1

The file was left untouched. Move it aside or restore a backup, then start Kelmor again.</source>
        <translation>%1

该文件未作任何改动。请将它移到别处或恢复备份，然后重新启动 Kelmor。</translation>
    </message>
</context>
<context>
    <name>runFromUi</name>
    <message>
        <source>An unexpected error occurred.</source>
        <translation>发生了意外错误。</translation>
    </message>
</context>
</TS>
