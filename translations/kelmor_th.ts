<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="th" sourcelanguage="en_US">
<context>
    <name>AutofillDebugSheet</name>
    <message>
        <source>Autofill Debug Log</source>
        <translation>บันทึกดีบักการกรอกอัตโนมัติ</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>ปิด</translation>
    </message>
</context>
<context>
    <name>BrowserScreen</name>
    <message>
        <source>Leave this page?</source>
        <translation>ออกจากหน้านี้หรือไม่</translation>
    </message>
    <message>
        <source>What you typed into this page&apos;s form will be lost.</source>
        <translation>ข้อมูลที่กรอกในแบบฟอร์มของหน้านี้จะหายไป</translation>
    </message>
    <message>
        <source>Leave</source>
        <translation>ออก</translation>
    </message>
    <message>
        <source>Stay</source>
        <translation>อยู่ต่อ</translation>
    </message>
    <message>
        <source>Add a traveller first: Autofill fills forms from a passport profile.</source>
        <translation>เพิ่มผู้เดินทางก่อน: การกรอกอัตโนมัติใช้ข้อมูลจากโปรไฟล์หนังสือเดินทาง</translation>
    </message>
    <message>
        <source>Choose a traveller first: Autofill fills forms from the chosen profile.</source>
        <translation>เลือกผู้เดินทางก่อน: การกรอกอัตโนมัติใช้ข้อมูลจากโปรไฟล์ที่เลือก</translation>
    </message>
    <message>
        <source>Trip saved</source>
        <translation>บันทึกทริปแล้ว</translation>
    </message>
    <message>
        <source>Saved cookies for %1 are damaged; the page was loaded without them</source>
        <translation>คุกกี้ที่บันทึกไว้ของ %1 เสียหาย จึงโหลดหน้านี้โดยไม่ใช้คุกกี้</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>พร้อม</translation>
    </message>
    <message>
        <source>Load error: %1</source>
        <translation>โหลดไม่สำเร็จ: %1</translation>
    </message>
    <message>
        <source>HTTP error: %1</source>
        <translation>ข้อผิดพลาด HTTP: %1</translation>
    </message>
    <message>
        <source>Not a web address</source>
        <translation>ไม่ใช่ที่อยู่เว็บ</translation>
    </message>
    <message>
        <source>Switched profile</source>
        <translation>สลับโปรไฟล์แล้ว</translation>
    </message>
    <message>
        <source>Created profile: %1</source>
        <translation>สร้างโปรไฟล์แล้ว: %1</translation>
    </message>
    <message>
        <source>Profile saved</source>
        <translation>บันทึกโปรไฟล์แล้ว</translation>
    </message>
    <message>
        <source>That field is no longer on the page</source>
        <translation>ช่องนั้นไม่อยู่ในหน้านี้แล้ว</translation>
    </message>
    <message>
        <source>The trip&apos;s next traveller has no profile any more.</source>
        <translation>ผู้เดินทางคนถัดไปของทริปนี้ไม่มีโปรไฟล์แล้ว</translation>
    </message>
    <message>
        <source>Traveller %1 of %2: %3 %4</source>
        <translation>ผู้เดินทางคนที่ %1 จาก %2: %3 %4</translation>
    </message>
    <message>
        <source>Fill the next traveller (%1 of %2)</source>
        <translation>กรอกผู้เดินทางคนถัดไป (%1 จาก %2)</translation>
    </message>
</context>
<context>
    <name>CookieManager</name>
    <message>
        <source>The web engine&apos;s cookie store did not answer. Try again.</source>
        <translation>ที่เก็บคุกกี้ของเว็บเอนจินไม่ตอบสนอง ลองอีกครั้ง</translation>
    </message>
</context>
<context>
    <name>CountryBookmarks</name>
    <message>
        <source>Thailand</source>
        <translation>ไทย</translation>
    </message>
    <message>
        <source>TDAC (Arrival Card)</source>
        <translation>TDAC (บัตรขาเข้า)</translation>
    </message>
    <message>
        <source>TM30 (Residence Notification)</source>
        <translation>ตม.30 (แจ้งที่พักคนต่างด้าว)</translation>
    </message>
    <message>
        <source>DTV e-Visa</source>
        <translation>DTV e-Visa</translation>
    </message>
    <message>
        <source>Thailand Privilege (Elite Visa)</source>
        <translation>Thailand Privilege (วีซ่า Elite)</translation>
    </message>
    <message>
        <source>Thailand Immigration</source>
        <translation>สำนักงานตรวจคนเข้าเมือง</translation>
    </message>
    <message>
        <source>Singapore</source>
        <translation>สิงคโปร์</translation>
    </message>
    <message>
        <source>ICA e-Services</source>
        <translation>ICA e-Services</translation>
    </message>
    <message>
        <source>SG Arrival Card</source>
        <translation>SG Arrival Card</translation>
    </message>
    <message>
        <source>Malaysia</source>
        <translation>มาเลเซีย</translation>
    </message>
    <message>
        <source>Malaysia Digital Arrival Card</source>
        <translation>บัตรขาเข้าดิจิทัลมาเลเซีย</translation>
    </message>
    <message>
        <source>eVISA Malaysia</source>
        <translation>eVISA Malaysia</translation>
    </message>
    <message>
        <source>United States</source>
        <translation>สหรัฐอเมริกา</translation>
    </message>
    <message>
        <source>EVUS (Electronic Visa Update System)</source>
        <translation>EVUS (ระบบอัปเดตข้อมูลวีซ่าสหรัฐฯ)</translation>
    </message>
    <message>
        <source>ESTA (Visa Waiver Program)</source>
        <translation>ESTA (โครงการยกเว้นวีซ่า)</translation>
    </message>
</context>
<context>
    <name>CountryCompleter</name>
    <message>
        <source>Utopia (specimen passports)</source>
        <translation>Utopia (หนังสือเดินทางตัวอย่าง)</translation>
    </message>
</context>
<context>
    <name>DataPaths</name>
    <message>
        <source>The data folder %1 cannot be created.</source>
        <translation>สร้างโฟลเดอร์ข้อมูล %1 ไม่ได้</translation>
    </message>
</context>
<context>
    <name>DateField</name>
    <message>
        <source>Choose a date</source>
        <translation>เลือกวันที่</translation>
    </message>
</context>
<context>
    <name>FieldNames</name>
    <message>
        <source>Accommodation name</source>
        <translation>ชื่อที่พัก</translation>
    </message>
    <message>
        <source>Accommodation type</source>
        <translation>ประเภทที่พัก</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>ที่อยู่</translation>
    </message>
    <message>
        <source>Arrival date</source>
        <translation>วันเดินทางถึง</translation>
    </message>
    <message>
        <source>Birth day</source>
        <translation>วันที่เกิด</translation>
    </message>
    <message>
        <source>Birth month</source>
        <translation>เดือนเกิด</translation>
    </message>
    <message>
        <source>Birth year</source>
        <translation>ปีเกิด</translation>
    </message>
    <message>
        <source>Boarding country</source>
        <translation>ประเทศที่ขึ้นเครื่อง</translation>
    </message>
    <message>
        <source>Boarding port</source>
        <translation>ท่าที่ขึ้นเครื่อง</translation>
    </message>
    <message>
        <source>City</source>
        <translation>เมือง</translation>
    </message>
    <message>
        <source>Country code</source>
        <translation>รหัสประเทศ</translation>
    </message>
    <message>
        <source>Date of birth</source>
        <translation>วันเกิด</translation>
    </message>
    <message>
        <source>Departure date</source>
        <translation>วันเดินทางออก</translation>
    </message>
    <message>
        <source>Destination country</source>
        <translation>ประเทศปลายทาง</translation>
    </message>
    <message>
        <source>District</source>
        <translation>อำเภอ/เขต</translation>
    </message>
    <message>
        <source>Dob day</source>
        <translation>วันที่เกิด</translation>
    </message>
    <message>
        <source>Dob month</source>
        <translation>เดือนเกิด</translation>
    </message>
    <message>
        <source>Dob year</source>
        <translation>ปีเกิด</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>อีเมล</translation>
    </message>
    <message>
        <source>Expiry date</source>
        <translation>วันหมดอายุ</translation>
    </message>
    <message>
        <source>Family name</source>
        <translation>นามสกุล</translation>
    </message>
    <message>
        <source>First name</source>
        <translation>ชื่อ</translation>
    </message>
    <message>
        <source>Full name</source>
        <translation>ชื่อ-นามสกุล</translation>
    </message>
    <message>
        <source>Full name given first</source>
        <translation>ชื่อ-นามสกุล (ชื่อขึ้นก่อน)</translation>
    </message>
    <message>
        <source>Gender</source>
        <translation>เพศ</translation>
    </message>
    <message>
        <source>Given name</source>
        <translation>ชื่อตัว</translation>
    </message>
    <message>
        <source>Given names</source>
        <translation>ชื่อตัว</translation>
    </message>
    <message>
        <source>Has visa</source>
        <translation>มีวีซ่า</translation>
    </message>
    <message>
        <source>Issue date</source>
        <translation>วันที่ออก</translation>
    </message>
    <message>
        <source>Issuing country</source>
        <translation>ประเทศที่ออกหนังสือเดินทาง</translation>
    </message>
    <message>
        <source>Last name</source>
        <translation>นามสกุล</translation>
    </message>
    <message>
        <source>Middle name</source>
        <translation>ชื่อกลาง</translation>
    </message>
    <message>
        <source>Nationality</source>
        <translation>สัญชาติ</translation>
    </message>
    <message>
        <source>Passport no</source>
        <translation>เลขที่หนังสือเดินทาง</translation>
    </message>
    <message>
        <source>Passport number</source>
        <translation>เลขที่หนังสือเดินทาง</translation>
    </message>
    <message>
        <source>Phone</source>
        <translation>โทรศัพท์</translation>
    </message>
    <message>
        <source>Phone country code</source>
        <translation>รหัสประเทศของโทรศัพท์</translation>
    </message>
    <message>
        <source>Phone no</source>
        <translation>หมายเลขโทรศัพท์</translation>
    </message>
    <message>
        <source>Phone number</source>
        <translation>หมายเลขโทรศัพท์</translation>
    </message>
    <message>
        <source>Place of birth</source>
        <translation>สถานที่เกิด</translation>
    </message>
    <message>
        <source>Place of issue</source>
        <translation>สถานที่ออก</translation>
    </message>
    <message>
        <source>Postcode</source>
        <translation>รหัสไปรษณีย์</translation>
    </message>
    <message>
        <source>Province</source>
        <translation>จังหวัด</translation>
    </message>
    <message>
        <source>Purpose</source>
        <translation>วัตถุประสงค์</translation>
    </message>
    <message>
        <source>Residence country</source>
        <translation>ประเทศที่พำนัก</translation>
    </message>
    <message>
        <source>Sex</source>
        <translation>เพศ</translation>
    </message>
    <message>
        <source>Sub district</source>
        <translation>ตำบล/แขวง</translation>
    </message>
    <message>
        <source>Surname</source>
        <translation>นามสกุล</translation>
    </message>
    <message>
        <source>Transport no</source>
        <translation>เลขที่เที่ยวบิน/พาหนะ</translation>
    </message>
    <message>
        <source>Travel mode</source>
        <translation>การเดินทาง</translation>
    </message>
</context>
<context>
    <name>FillScript</name>
    <message>
        <source>The page was closed before the fill finished.</source>
        <translation>หน้าเว็บถูกปิดก่อนกรอกเสร็จ</translation>
    </message>
    <message>
        <source>The filling script stopped: %1.</source>
        <translation>สคริปต์กรอกข้อมูลหยุดทำงาน: %1</translation>
    </message>
    <message>
        <source>The page was left before the fill finished.</source>
        <translation>ออกจากหน้าเว็บก่อนกรอกเสร็จ</translation>
    </message>
</context>
<context>
    <name>FillSummaryBar</name>
    <message>
        <source>Needs you:</source>
        <translation>รอคุณกรอก:</translation>
    </message>
    <message>
        <source>Autofill summary</source>
        <translation>สรุปการกรอกอัตโนมัติ</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>ปิด</translation>
    </message>
    <message>
        <source>Close the autofill summary</source>
        <translation>ปิดสรุปการกรอกอัตโนมัติ</translation>
    </message>
    <message>
        <source>Scrolls the page to this field and puts the cursor in it</source>
        <translation>เลื่อนหน้าไปที่ช่องนี้และวางเคอร์เซอร์ไว้ในช่อง</translation>
    </message>
    <message>
        <source>%1: not found on the page</source>
        <translation>%1: ไม่พบในหน้านี้</translation>
    </message>
    <message>
        <source>Show %1 more</source>
        <translation>แสดงอีก %1 ช่อง</translation>
    </message>
</context>
<context>
    <name>FirstStartBar</name>
    <message>
        <source>Add a traveller first: Kelmor fills forms from a passport profile, made from a photo of the passport, its machine-readable lines, or typed by hand.</source>
        <translation>เพิ่มผู้เดินทางก่อน: Kelmor กรอกแบบฟอร์มจากโปรไฟล์หนังสือเดินทาง ซึ่งสร้างจากรูปถ่าย บรรทัด MRZ หรือพิมพ์เองก็ได้</translation>
    </message>
    <message>
        <source>Add traveller</source>
        <translation>เพิ่มผู้เดินทาง</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>ปิด</translation>
    </message>
</context>
<context>
    <name>FormAutofill</name>
    <message>
        <source>Autofill %1</source>
        <translation>กรอกอัตโนมัติ %1</translation>
    </message>
    <message>
        <source>%1: not filled. %2 fields ask for passport details, far more than a traveller&apos;s form has; fill this page by hand</source>
        <translation>%1: ไม่ได้กรอก หน้านี้มี %2 ช่องที่ถามข้อมูลหนังสือเดินทาง มากกว่าแบบฟอร์มของผู้เดินทางทั่วไปมาก โปรดกรอกหน้านี้เอง</translation>
    </message>
    <message>
        <source>%1: cancelled · %2 filled</source>
        <translation>%1: ยกเลิกแล้ว · กรอกแล้ว %2 ช่อง</translation>
    </message>
    <message>
        <source>%1: stopped at the %2 s time limit · %3 filled</source>
        <translation>%1: หยุดเมื่อครบเวลา %2 วินาที · กรอกแล้ว %3 ช่อง</translation>
    </message>
    <message>
        <source>%1: the page interrupted the fill · %2 filled</source>
        <translation>%1: หน้าเว็บขัดจังหวะการกรอก · กรอกแล้ว %2 ช่อง</translation>
    </message>
    <message>
        <source>%1: nothing to fill here</source>
        <translation>%1: ไม่มีช่องให้กรอกที่นี่</translation>
    </message>
    <message>
        <source>%1: %2 filled</source>
        <translation>%1: กรอกแล้ว %2 ช่อง</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <comment>the names so far, then one more</comment>
        <translation>%1, %2</translation>
    </message>
    <message numerus="yes">
        <source>%1 and %n more</source>
        <comment>the first names, then how many more</comment>
        <translation>
            <numerusform>%1 และอีก %n ช่อง</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1: %2 filled · %n needs you: %3</source>
        <translation>
            <numerusform>%1: กรอกแล้ว %2 ช่อง · รอคุณกรอก %n ช่อง: %3</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1: %2 filled · %n need you: %3</source>
        <translation>
            <numerusform>%1: กรอกแล้ว %2 ช่อง · รอคุณกรอก %n ช่อง: %3</numerusform>
        </translation>
    </message>
    <message>
        <source>Autofill is already running</source>
        <translation>กำลังกรอกอัตโนมัติอยู่แล้ว</translation>
    </message>
    <message>
        <source>Autofilling %1...</source>
        <translation>กำลังกรอกอัตโนมัติ %1...</translation>
    </message>
    <message>
        <source>Autofill %1 failed: %2</source>
        <translation>กรอกอัตโนมัติ %1 ไม่สำเร็จ: %2</translation>
    </message>
</context>
<context>
    <name>InterfaceLanguage</name>
    <message>
        <source>System</source>
        <comment>the interface language: as the desktop&apos;s</comment>
        <translation>ตามระบบ</translation>
    </message>
</context>
<context>
    <name>LauncherBar</name>
    <message>
        <source>Country</source>
        <translation>ประเทศ</translation>
    </message>
    <message>
        <source>Popular visa / arrival links</source>
        <translation>ลิงก์วีซ่า / บัตรขาเข้ายอดนิยม</translation>
    </message>
    <message>
        <source>Settings / Profiles</source>
        <translation>การตั้งค่า / โปรไฟล์</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>การตั้งค่า</translation>
    </message>
    <message>
        <source>Set as homepage</source>
        <translation>ตั้งเป็นหน้าแรก</translation>
    </message>
    <message>
        <source>site</source>
        <comment>the homepage when it has no name</comment>
        <translation>เว็บไซต์</translation>
    </message>
    <message>
        <source>Set %1 as homepage</source>
        <translation>ตั้ง %1 เป็นหน้าแรกแล้ว</translation>
    </message>
</context>
<context>
    <name>MrzPasteDialog</name>
    <message>
        <source>Paste the MRZ lines</source>
        <translation>วางบรรทัด MRZ</translation>
    </message>
    <message>
        <source>Type or paste the two lines at the bottom of the passport&apos;s photo page (three lines on an ID card), as they are printed, with every &lt;.</source>
        <translation>พิมพ์หรือวางสองบรรทัดที่ด้านล่างของหน้าข้อมูลหนังสือเดินทาง (บัตรประจำตัวมีสามบรรทัด) ให้ตรงตามที่พิมพ์ไว้ รวมทั้งเครื่องหมาย &lt; ทุกตัว</translation>
    </message>
    <message>
        <source>Machine-readable zone</source>
        <translation>แถบอักษรที่เครื่องอ่านได้ (MRZ)</translation>
    </message>
    <message>
        <source>Fill the form</source>
        <translation>กรอกลงแบบฟอร์ม</translation>
    </message>
    <message>
        <source>Type or paste the lines first.</source>
        <translation>พิมพ์หรือวางบรรทัดก่อน</translation>
    </message>
    <message>
        <source>These lines are not a machine-readable zone: a passport has two lines of 44 characters, an ID card two of 36 or three of 30, made of A–Z, 0–9 and &lt;.</source>
        <translation>บรรทัดเหล่านี้ไม่ใช่แถบ MRZ: หนังสือเดินทางมี 2 บรรทัด บรรทัดละ 44 ตัวอักษร บัตรประจำตัวมี 2 บรรทัด บรรทัดละ 36 ตัว หรือ 3 บรรทัด บรรทัดละ 30 ตัว ประกอบด้วย A–Z, 0–9 และ &lt;</translation>
    </message>
    <message>
        <source>the document number</source>
        <translation>เลขที่เอกสาร</translation>
    </message>
    <message>
        <source>the date of birth</source>
        <translation>วันเกิด</translation>
    </message>
    <message>
        <source>the date of expiry</source>
        <translation>วันหมดอายุ</translation>
    </message>
    <message>
        <source>the personal number</source>
        <translation>เลขประจำตัว</translation>
    </message>
    <message>
        <source>the whole zone</source>
        <translation>แถบ MRZ ทั้งหมด</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <comment>the list so far, then one more</comment>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>%1 and %2</source>
        <comment>the list so far, then its last</comment>
        <translation>%1 และ %2</translation>
    </message>
    <message>
        <source>The check digit of %1 does not match. A character is probably mistyped: compare the lines with the passport.</source>
        <translation>ตัวเลขตรวจสอบของ %1 ไม่ตรงกัน อาจพิมพ์ผิดไปหนึ่งตัว: ลองเทียบบรรทัดกับหนังสือเดินทาง</translation>
    </message>
    <message>
        <source>The check digits of %1 do not match. A character is probably mistyped: compare the lines with the passport.</source>
        <translation>ตัวเลขตรวจสอบของ %1 ไม่ตรงกัน อาจพิมพ์ผิดไปหนึ่งตัว: ลองเทียบบรรทัดกับหนังสือเดินทาง</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>ยกเลิก</translation>
    </message>
</context>
<context>
    <name>MrzScanScreen</name>
    <message>
        <source>Could not write %1: %2</source>
        <translation>เขียน %1 ไม่ได้: %2</translation>
    </message>
    <message>
        <source>No camera found. Use &quot;Select from album&quot;.</source>
        <translation>ไม่พบกล้อง ใช้ &quot;เลือกจากอัลบั้ม&quot;</translation>
    </message>
    <message>
        <source>Analyzing passport image...</source>
        <translation>กำลังวิเคราะห์รูปหนังสือเดินทาง...</translation>
    </message>
    <message>
        <source>Scan Passport MRZ</source>
        <translation>สแกน MRZ หนังสือเดินทาง</translation>
    </message>
    <message>
        <source>Select from album</source>
        <translation>เลือกจากอัลบั้ม</translation>
    </message>
    <message>
        <source>Images (*.jpg *.jpeg *.png *.bmp *.webp *.tif *.tiff)</source>
        <translation>รูปภาพ (*.jpg *.jpeg *.png *.bmp *.webp *.tif *.tiff)</translation>
    </message>
    <message>
        <source>Could not create the temporary folder %1.</source>
        <translation>สร้างโฟลเดอร์ชั่วคราว %1 ไม่ได้</translation>
    </message>
    <message>
        <source>No MRZ lines detected. Please ensure lines are inside the frame.</source>
        <translation>ไม่พบบรรทัด MRZ โปรดตรวจสอบว่าบรรทัดอยู่ในกรอบ</translation>
    </message>
    <message>
        <source>Could not read MRZ. Please adjust alignment and rotation.</source>
        <translation>อ่าน MRZ ไม่ได้ โปรดปรับตำแหน่งและการหมุน</translation>
    </message>
    <message>
        <source>Processing failed: %1</source>
        <translation>ประมวลผลไม่สำเร็จ: %1</translation>
    </message>
</context>
<context>
    <name>NativeChannel</name>
    <message>
        <source>The passport reader (kelmor-ocr) is not installed.</source>
        <translation>ไม่ได้ติดตั้งตัวอ่านหนังสือเดินทาง (kelmor-ocr)</translation>
    </message>
    <message>
        <source>The passport reader (kelmor-ocr) is not installed at %1.</source>
        <translation>ไม่พบตัวอ่านหนังสือเดินทาง (kelmor-ocr) ที่ %1</translation>
    </message>
    <message>
        <source>The passport reader could not be started: %1.</source>
        <translation>เปิดตัวอ่านหนังสือเดินทางไม่ได้: %1</translation>
    </message>
    <message numerus="yes">
        <source>The passport reader did not answer within %n seconds.</source>
        <translation>
            <numerusform>ตัวอ่านหนังสือเดินทางไม่ตอบภายใน %n วินาที</numerusform>
        </translation>
    </message>
    <message>
        <source>The passport reader stopped unexpectedly while reading the image.</source>
        <translation>ตัวอ่านหนังสือเดินทางหยุดทำงานกะทันหันระหว่างอ่านรูป</translation>
    </message>
    <message>
        <source>The passport reader could not read the image (exit code %1).</source>
        <translation>ตัวอ่านหนังสือเดินทางอ่านรูปไม่ได้ (รหัสออก %1)</translation>
    </message>
    <message>
        <source>The passport reader could not read the image: %1</source>
        <translation>ตัวอ่านหนังสือเดินทางอ่านรูปไม่ได้: %1</translation>
    </message>
</context>
<context>
    <name>NavigationBar</name>
    <message>
        <source>Back</source>
        <translation>ย้อนกลับ</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>ไปข้างหน้า</translation>
    </message>
    <message>
        <source>Reload</source>
        <translation>โหลดใหม่</translation>
    </message>
    <message>
        <source>Search or enter address</source>
        <translation>ค้นหาหรือใส่ที่อยู่เว็บ</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>ที่อยู่เว็บ</translation>
    </message>
</context>
<context>
    <name>PassportCropScreen</name>
    <message>
        <source>USE TWO FINGERS TO ROTATE AND ZOOM</source>
        <translation>ใช้สองนิ้วเพื่อหมุนและซูม</translation>
    </message>
    <message>
        <source>Important: Align the 2 MRZ lines to the bottom of the frame</source>
        <translation>สำคัญ: จัดบรรทัด MRZ ทั้ง 2 บรรทัดให้ชิดขอบล่างของกรอบ</translation>
    </message>
    <message>
        <source>Align Passport</source>
        <translation>จัดตำแหน่งหนังสือเดินทาง</translation>
    </message>
    <message>
        <source>Scan</source>
        <translation>สแกน</translation>
    </message>
    <message>
        <source>Could not capture image</source>
        <translation>จับภาพไม่ได้</translation>
    </message>
    <message>
        <source>There is not enough memory to draw the frame.</source>
        <translation>หน่วยความจำไม่พอสำหรับวาดกรอบ</translation>
    </message>
    <message>
        <source>Could not encode image</source>
        <translation>บันทึกภาพไม่ได้</translation>
    </message>
    <message>
        <source>Crop failed: %1</source>
        <translation>ตัดภาพไม่สำเร็จ: %1</translation>
    </message>
</context>
<context>
    <name>PassportImageDrop</name>
    <message>
        <source>Drop one passport image at a time.</source>
        <translation>วางรูปหนังสือเดินทางทีละรูป</translation>
    </message>
    <message>
        <source>Only a passport image (JPG, PNG or HEIC) can make a profile.</source>
        <translation>สร้างโปรไฟล์ได้จากรูปหนังสือเดินทางเท่านั้น (JPG, PNG หรือ HEIC)</translation>
    </message>
</context>
<context>
    <name>PassportImport</name>
    <message>
        <source>Check the details read from the photo</source>
        <translation>ตรวจสอบข้อมูลที่อ่านได้จากรูป</translation>
    </message>
    <message>
        <source>Reading passport image...</source>
        <translation>กำลังอ่านรูปหนังสือเดินทาง...</translation>
    </message>
    <message>
        <source>Profile creation failed</source>
        <translation>สร้างโปรไฟล์ไม่สำเร็จ</translation>
    </message>
    <message>
        <source>Could not parse passport image: %1</source>
        <translation>อ่านรูปหนังสือเดินทางไม่ได้: %1</translation>
    </message>
    <message>
        <source>images (*.jpg *.jpeg *.png *.heic)</source>
        <translation>รูปภาพ (*.jpg *.jpeg *.png *.heic)</translation>
    </message>
</context>
<context>
    <name>PassportOcrService</name>
    <message>
        <source>Exception: Could not extract MRZ from image on Windows</source>
        <translation>ข้อผิดพลาด: ดึง MRZ จากรูปบน Windows ไม่ได้</translation>
    </message>
</context>
<context>
    <name>PassportValidity</name>
    <message>
        <source>Passport expired %1</source>
        <translation>หนังสือเดินทางหมดอายุแล้วเมื่อ %1</translation>
    </message>
    <message>
        <source>Passport expires %1: many countries need six months</source>
        <translation>หนังสือเดินทางหมดอายุวันที่ %1: หลายประเทศกำหนดให้เหลืออายุอย่างน้อย 6 เดือน</translation>
    </message>
    <message>
        <source>expired</source>
        <translation>หมดอายุแล้ว</translation>
    </message>
    <message>
        <source>expires soon</source>
        <translation>ใกล้หมดอายุ</translation>
    </message>
    <message>
        <source>%1 • %2</source>
        <comment>a profile in a list, then its passport&apos;s badge</comment>
        <translation>%1 • %2</translation>
    </message>
</context>
<context>
    <name>PhotoRefusedDialog</name>
    <message>
        <source>The photo could not be read</source>
        <translation>อ่านรูปไม่ได้</translation>
    </message>
    <message>
        <source>Try another photo</source>
        <translation>ลองรูปอื่น</translation>
    </message>
    <message>
        <source>Paste the MRZ lines</source>
        <translation>วางบรรทัด MRZ</translation>
    </message>
    <message>
        <source>Enter by hand</source>
        <translation>กรอกเอง</translation>
    </message>
    <message>
        <source>No machine-readable zone was found in this photo: the two lines of letters, digits and &lt;&lt;&lt; at the bottom of the passport&apos;s photo page (three lines on the back of an ID card). Take the photo with the whole page in the picture.</source>
        <translation>ไม่พบแถบ MRZ ในรูปนี้ ซึ่งคือตัวอักษร ตัวเลข และ &lt;&lt;&lt; สองบรรทัดที่ด้านล่างของหน้าข้อมูลหนังสือเดินทาง (สามบรรทัดที่ด้านหลังบัตรประจำตัว) ถ่ายรูปให้เห็นทั้งหน้า</translation>
    </message>
    <message>
        <source>The lines at the bottom of the page are too blurred or too small to read. Take the photo again closer to the page, in even light, and hold still.</source>
        <translation>บรรทัดที่ด้านล่างของหน้าเบลอหรือเล็กเกินกว่าจะอ่านได้ ถ่ายใหม่ให้ใกล้หน้ามากขึ้น ในที่ที่แสงสม่ำเสมอ และถือให้นิ่ง</translation>
    </message>
    <message>
        <source>What was read does not match the check digits printed in the zone, so it was not used. Type the lines as they are printed, or enter the details by hand.</source>
        <translation>ข้อมูลที่อ่านได้ไม่ตรงกับตัวเลขตรวจสอบที่พิมพ์ในแถบ MRZ จึงไม่ได้นำมาใช้ พิมพ์บรรทัดให้ตรงตามที่พิมพ์ไว้ หรือกรอกข้อมูลเอง</translation>
    </message>
    <message>
        <source>the passport number</source>
        <translation>เลขที่หนังสือเดินทาง</translation>
    </message>
    <message>
        <source>the date of birth</source>
        <translation>วันเกิด</translation>
    </message>
    <message>
        <source>the date of expiry</source>
        <translation>วันหมดอายุ</translation>
    </message>
    <message>
        <source>the name</source>
        <translation>ชื่อ</translation>
    </message>
    <message>
        <source>the issuing country</source>
        <translation>ประเทศที่ออกหนังสือเดินทาง</translation>
    </message>
    <message>
        <source>the nationality</source>
        <translation>สัญชาติ</translation>
    </message>
    <message>
        <source>the sex</source>
        <translation>เพศ</translation>
    </message>
    <message>
        <source>a field of the zone</source>
        <translation>ช่องหนึ่งในแถบ MRZ</translation>
    </message>
    <message>
        <source>The zone was found, but %1 could not be read with certainty, so nothing was guessed. A sharper photo without glare on the lines may read; or type the lines.</source>
        <translation>พบแถบ MRZ แต่อ่าน %1 ได้ไม่แน่ชัด จึงไม่เดาข้อมูลใด ๆ รูปที่คมชัดขึ้นและไม่มีแสงสะท้อนบนบรรทัดอาจอ่านได้ หรือพิมพ์บรรทัดเอง</translation>
    </message>
    <message>
        <source>The passport reader could not read this photo. Try a sharper photo of the whole page, or type the lines at the bottom of the page.</source>
        <translation>ตัวอ่านหนังสือเดินทางอ่านรูปนี้ไม่ได้ ลองใช้รูปที่คมชัดขึ้นและเห็นทั้งหน้า หรือพิมพ์บรรทัดที่ด้านล่างของหน้าเอง</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>ปิด</translation>
    </message>
</context>
<context>
    <name>PreferencesStore</name>
    <message>
        <source>Could not create the data folder %1.</source>
        <translation>สร้างโฟลเดอร์ข้อมูล %1 ไม่ได้</translation>
    </message>
    <message>
        <source>Could not open the preferences file %1: %2</source>
        <translation>เปิดไฟล์การตั้งค่า %1 ไม่ได้: %2</translation>
    </message>
    <message>
        <source>Could not save your settings: %1</source>
        <translation>บันทึกการตั้งค่าไม่ได้: %1</translation>
    </message>
</context>
<context>
    <name>ProfileBar</name>
    <message>
        <source>Profile</source>
        <translation>โปรไฟล์</translation>
    </message>
    <message>
        <source>Edit profile</source>
        <translation>แก้ไขโปรไฟล์</translation>
    </message>
    <message>
        <source>Create profile</source>
        <translation>สร้างโปรไฟล์</translation>
    </message>
    <message>
        <source>Autofill debug</source>
        <translation>ดีบักการกรอกอัตโนมัติ</translation>
    </message>
    <message>
        <source>Debug</source>
        <translation>ดีบัก</translation>
    </message>
    <message>
        <source>Autofill is running: press to stop it (Esc)</source>
        <translation>กำลังกรอกอัตโนมัติ: กดเพื่อหยุด (Esc)</translation>
    </message>
    <message>
        <source>Fill this page from the chosen profile (Ctrl+Shift+L)</source>
        <translation>กรอกหน้านี้จากโปรไฟล์ที่เลือก (Ctrl+Shift+L)</translation>
    </message>
    <message>
        <source>Add a traveller first: Autofill fills forms from a passport profile.</source>
        <translation>เพิ่มผู้เดินทางก่อน: การกรอกอัตโนมัติใช้ข้อมูลจากโปรไฟล์หนังสือเดินทาง</translation>
    </message>
    <message>
        <source>Choose a traveller first: Autofill fills forms from the chosen profile.</source>
        <translation>เลือกผู้เดินทางก่อน: การกรอกอัตโนมัติใช้ข้อมูลจากโปรไฟล์ที่เลือก</translation>
    </message>
    <message>
        <source>⏹ Stop autofill</source>
        <translation>⏹ หยุดกรอกอัตโนมัติ</translation>
    </message>
    <message>
        <source>🪄 Autofill</source>
        <translation>🪄 กรอกอัตโนมัติ</translation>
    </message>
    <message>
        <source>Stop autofill</source>
        <translation>หยุดกรอกอัตโนมัติ</translation>
    </message>
    <message>
        <source>Autofill</source>
        <translation>กรอกอัตโนมัติ</translation>
    </message>
</context>
<context>
    <name>ProfileCredentialStore</name>
    <message>
        <source>The saved login for %1 is damaged and cannot be read.</source>
        <translation>ข้อมูลเข้าสู่ระบบที่บันทึกไว้ของ %1 เสียหายและอ่านไม่ได้</translation>
    </message>
</context>
<context>
    <name>ProfileDetailScreen</name>
    <message>
        <source>Passport number</source>
        <translation>เลขที่หนังสือเดินทาง</translation>
    </message>
    <message>
        <source>Issuing country</source>
        <translation>ประเทศที่ออกหนังสือเดินทาง</translation>
    </message>
    <message>
        <source>Nationality</source>
        <translation>สัญชาติ</translation>
    </message>
    <message>
        <source>Surname</source>
        <translation>นามสกุล</translation>
    </message>
    <message>
        <source>Given names</source>
        <translation>ชื่อตัว</translation>
    </message>
    <message>
        <source>Middle name</source>
        <translation>ชื่อกลาง</translation>
    </message>
    <message>
        <source>Sex</source>
        <translation>เพศ</translation>
    </message>
    <message>
        <source>Date of birth</source>
        <translation>วันเกิด</translation>
    </message>
    <message>
        <source>Place of birth</source>
        <translation>สถานที่เกิด</translation>
    </message>
    <message>
        <source>Date of issue</source>
        <translation>วันที่ออก</translation>
    </message>
    <message>
        <source>Place of issue</source>
        <translation>สถานที่ออก</translation>
    </message>
    <message>
        <source>Date of expiry</source>
        <translation>วันหมดอายุ</translation>
    </message>
    <message>
        <source>Validity</source>
        <translation>อายุหนังสือเดินทาง</translation>
    </message>
    <message>
        <source>Phone</source>
        <translation>โทรศัพท์</translation>
    </message>
    <message>
        <source>E-mail</source>
        <translation>อีเมล</translation>
    </message>
    <message>
        <source>Delete Profile</source>
        <translation>ลบโปรไฟล์</translation>
    </message>
    <message>
        <source>Display Name</source>
        <translation>ชื่อที่แสดง</translation>
    </message>
    <message>
        <source>Male</source>
        <translation>ชาย</translation>
    </message>
    <message>
        <source>Female</source>
        <translation>หญิง</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>ไม่ทราบ</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>แก้ไข</translation>
    </message>
    <message>
        <source>Edit profile</source>
        <translation>แก้ไขโปรไฟล์</translation>
    </message>
    <message>
        <source>Profile saved</source>
        <translation>บันทึกโปรไฟล์แล้ว</translation>
    </message>
    <message>
        <source>Delete Profile?</source>
        <translation>ลบโปรไฟล์หรือไม่</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the profile for &quot;%1&quot;? This action cannot be undone.</source>
        <translation>ต้องการลบโปรไฟล์ของ &quot;%1&quot; หรือไม่ การลบนี้ย้อนกลับไม่ได้</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>ยกเลิก</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>ลบ</translation>
    </message>
    <message>
        <source>Profile &quot;%1&quot; deleted</source>
        <translation>ลบโปรไฟล์ &quot;%1&quot; แล้ว</translation>
    </message>
    <message>
        <source>Profile Details</source>
        <translation>รายละเอียดโปรไฟล์</translation>
    </message>
</context>
<context>
    <name>ProfileEditorScreen</name>
    <message>
        <source>Cancel</source>
        <translation>ยกเลิก</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>บันทึก</translation>
    </message>
    <message>
        <source>Passport</source>
        <translation>หนังสือเดินทาง</translation>
    </message>
    <message>
        <source>Passport number</source>
        <translation>เลขที่หนังสือเดินทาง</translation>
    </message>
    <message>
        <source>Issuing country</source>
        <translation>ประเทศที่ออกหนังสือเดินทาง</translation>
    </message>
    <message>
        <source>Nationality</source>
        <translation>สัญชาติ</translation>
    </message>
    <message>
        <source>Code or name, e.g. THA or Thailand</source>
        <translation>รหัสหรือชื่อ เช่น THA หรือ Thailand</translation>
    </message>
    <message>
        <source>Surname</source>
        <translation>นามสกุล</translation>
    </message>
    <message>
        <source>Given names</source>
        <translation>ชื่อตัว</translation>
    </message>
    <message>
        <source>Middle name</source>
        <translation>ชื่อกลาง</translation>
    </message>
    <message>
        <source>Sex</source>
        <translation>เพศ</translation>
    </message>
    <message>
        <source>Choose</source>
        <translation>เลือก</translation>
    </message>
    <message>
        <source>Date of birth</source>
        <translation>วันเกิด</translation>
    </message>
    <message>
        <source>Place of birth</source>
        <translation>สถานที่เกิด</translation>
    </message>
    <message>
        <source>Date of issue</source>
        <translation>วันที่ออก</translation>
    </message>
    <message>
        <source>Place of issue</source>
        <translation>สถานที่ออก</translation>
    </message>
    <message>
        <source>Date of expiry</source>
        <translation>วันหมดอายุ</translation>
    </message>
    <message>
        <source>Contact</source>
        <translation>ข้อมูลติดต่อ</translation>
    </message>
    <message>
        <source>E-mail</source>
        <translation>อีเมล</translation>
    </message>
    <message>
        <source>e.g. name@example.org</source>
        <translation>เช่น name@example.org</translation>
    </message>
    <message>
        <source>New Profile</source>
        <translation>โปรไฟล์ใหม่</translation>
    </message>
    <message>
        <source>Edit Profile</source>
        <translation>แก้ไขโปรไฟล์</translation>
    </message>
    <message>
        <source>Country calling code</source>
        <translation>รหัสประเทศ</translation>
    </message>
    <message>
        <source>e.g. 66</source>
        <translation>เช่น 66</translation>
    </message>
    <message>
        <source>Phone number</source>
        <translation>หมายเลขโทรศัพท์</translation>
    </message>
    <message>
        <source>e.g. 81 234 5678</source>
        <translation>เช่น 81 234 5678</translation>
    </message>
    <message>
        <source>Phone</source>
        <translation>โทรศัพท์</translation>
    </message>
    <message>
        <source>Numbers typed into forms</source>
        <translation>หมายเลขที่เคยกรอก</translation>
    </message>
    <message>
        <source>The newest of these is filled into forms before the phone above.</source>
        <translation>หมายเลขล่าสุดในรายการนี้จะถูกกรอกก่อนหมายเลขโทรศัพท์ด้านบน</translation>
    </message>
    <message>
        <source>None</source>
        <translation>ไม่มี</translation>
    </message>
    <message>
        <source>Delete %1</source>
        <translation>ลบ %1</translation>
    </message>
    <message>
        <source>The date of birth is in the future</source>
        <translation>วันเกิดเป็นวันในอนาคต</translation>
    </message>
    <message>
        <source>Must come after the date of issue</source>
        <translation>ต้องอยู่หลังวันที่ออก</translation>
    </message>
    <message>
        <source>Fill in and correct the marked fields to save.</source>
        <translation>กรอกและแก้ไขช่องที่มีเครื่องหมายก่อนบันทึก</translation>
    </message>
    <message>
        <source>The zone as read</source>
        <translation>แถบ MRZ ที่อ่านได้</translation>
    </message>
    <message>
        <source>The passport photo</source>
        <translation>รูปหนังสือเดินทาง</translation>
    </message>
    <message>
        <source>Which country?</source>
        <translation>ประเทศใด</translation>
    </message>
    <message>
        <source>This profile was deleted while you were editing it, so it was not saved.</source>
        <translation>โปรไฟล์นี้ถูกลบระหว่างที่คุณกำลังแก้ไข จึงไม่ได้บันทึก</translation>
    </message>
    <message>
        <source>The profile was not saved: %1</source>
        <translation>ไม่ได้บันทึกโปรไฟล์: %1</translation>
    </message>
    <message>
        <source>Save this new profile before leaving?</source>
        <translation>บันทึกโปรไฟล์ใหม่นี้ก่อนออกหรือไม่</translation>
    </message>
    <message>
        <source>Save the changes to this profile before leaving?</source>
        <translation>บันทึกการเปลี่ยนแปลงของโปรไฟล์นี้ก่อนออกหรือไม่</translation>
    </message>
    <message>
        <source>Save this new profile before quitting?</source>
        <translation>บันทึกโปรไฟล์ใหม่นี้ก่อนปิดโปรแกรมหรือไม่</translation>
    </message>
    <message>
        <source>Save the changes to this profile before quitting?</source>
        <translation>บันทึกการเปลี่ยนแปลงของโปรไฟล์นี้ก่อนปิดโปรแกรมหรือไม่</translation>
    </message>
    <message>
        <source>Unsaved changes</source>
        <translation>การเปลี่ยนแปลงที่ยังไม่บันทึก</translation>
    </message>
    <message>
        <source>Some fields need correcting before it can be saved.</source>
        <translation>บางช่องต้องแก้ไขก่อนจึงจะบันทึกได้</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>ไม่บันทึก</translation>
    </message>
    <message>
        <source>Keep editing</source>
        <translation>แก้ไขต่อ</translation>
    </message>
    <message>
        <source>Male</source>
        <translation>ชาย</translation>
    </message>
    <message>
        <source>Female</source>
        <translation>หญิง</translation>
    </message>
    <message>
        <source>Unspecified</source>
        <translation>ไม่ระบุ</translation>
    </message>
</context>
<context>
    <name>ProfileFieldRules</name>
    <message>
        <source>Required</source>
        <translation>ต้องกรอก</translation>
    </message>
    <message>
        <source>Letters A–Z and digits only</source>
        <translation>ตัวอักษร A–Z และตัวเลขเท่านั้น</translation>
    </message>
    <message>
        <source>At most 15 letters and digits</source>
        <translation>ตัวอักษรและตัวเลขไม่เกิน 15 ตัว</translation>
    </message>
    <message>
        <source>Three letters, such as THA</source>
        <translation>ตัวอักษร 3 ตัว เช่น THA</translation>
    </message>
    <message>
        <source>No country has the code %1</source>
        <translation>ไม่มีประเทศที่ใช้รหัส %1</translation>
    </message>
    <message>
        <source>Write the date as YYYY-MM-DD</source>
        <translation>ใส่วันที่ในรูปแบบ YYYY-MM-DD</translation>
    </message>
    <message>
        <source>There is no such date</source>
        <translation>ไม่มีวันที่นี้</translation>
    </message>
    <message>
        <source>An address such as name@example.org</source>
        <translation>อีเมล เช่น name@example.org</translation>
    </message>
    <message>
        <source>Put the country calling code in the + box</source>
        <translation>ใส่รหัสประเทศในช่อง +</translation>
    </message>
    <message>
        <source>Digits only (blanks and dashes are fine)</source>
        <translation>ตัวเลขเท่านั้น (เว้นวรรคและขีดได้)</translation>
    </message>
    <message>
        <source>One to three digits, such as 66</source>
        <translation>ตัวเลข 1–3 หลัก เช่น 66</translation>
    </message>
</context>
<context>
    <name>ProfileSourceMenu</name>
    <message>
        <source>From a passport photo…</source>
        <translation>จากรูปหนังสือเดินทาง…</translation>
    </message>
    <message>
        <source>Enter by hand…</source>
        <translation>กรอกเอง…</translation>
    </message>
    <message>
        <source>Paste the MRZ lines…</source>
        <translation>วางบรรทัด MRZ…</translation>
    </message>
</context>
<context>
    <name>ProfilesScreen</name>
    <message>
        <source>Open Browser</source>
        <translation>เปิดเบราว์เซอร์</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>ลบ</translation>
    </message>
    <message>
        <source>Kelmor • Profiles</source>
        <translation>Kelmor • โปรไฟล์</translation>
    </message>
</context>
<context>
    <name>ProgramModule</name>
    <message>
        <source>Kelmor&apos;s %1 is missing. Install Kelmor again.</source>
        <translation>ไม่พบ %1 ของ Kelmor โปรดติดตั้ง Kelmor ใหม่</translation>
    </message>
    <message>
        <source>Kelmor&apos;s %1 could not be loaded: %2</source>
        <translation>โหลด %1 ของ Kelmor ไม่ได้: %2</translation>
    </message>
</context>
<context>
    <name>QLineEdit</name>
    <message>
        <source>&amp;Undo</source>
        <translation>เลิกทำ(&amp;U)</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>ทำซ้ำ(&amp;R)</translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation>ตัด(&amp;T)</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>คัดลอก(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>วาง(&amp;P)</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>ลบ</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>เลือกทั้งหมด</translation>
    </message>
</context>
<context>
    <name>QPlatformTheme</name>
    <message>
        <source>OK</source>
        <translation>ตกลง</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>ยกเลิก</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>ปิด</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>เปิด</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>บันทึก</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>ไม่บันทึก</translation>
    </message>
    <message>
        <source>&amp;Yes</source>
        <translation>ใช่(&amp;Y)</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>ไม่ใช่(&amp;N)</translation>
    </message>
</context>
<context>
    <name>QWidgetTextControl</name>
    <message>
        <source>&amp;Undo</source>
        <translation>เลิกทำ(&amp;U)</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>ทำซ้ำ(&amp;R)</translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation>ตัด(&amp;T)</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>คัดลอก(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>วาง(&amp;P)</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>ลบ</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>เลือกทั้งหมด</translation>
    </message>
</context>
<context>
    <name>SavePasswordPrompt</name>
    <message>
        <source>Save password?</source>
        <translation>บันทึกรหัสผ่านหรือไม่</translation>
    </message>
    <message>
        <source>Not now</source>
        <translation>ไว้ทีหลัง</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>บันทึก</translation>
    </message>
    <message>
        <source>Save login for %1 to this profile?

Username: %2</source>
        <translation>บันทึกข้อมูลเข้าสู่ระบบของ %1 ไว้ในโปรไฟล์นี้หรือไม่

ชื่อผู้ใช้: %2</translation>
    </message>
</context>
<context>
    <name>SavedLogins</name>
    <message>
        <source>Could not save password: %1</source>
        <translation>บันทึกรหัสผ่านไม่ได้: %1</translation>
    </message>
    <message>
        <source>Saved credentials for %1 in current profile</source>
        <translation>บันทึกข้อมูลเข้าสู่ระบบของ %1 ในโปรไฟล์นี้แล้ว</translation>
    </message>
    <message>
        <source>Autofilled saved credentials for %1</source>
        <translation>กรอกข้อมูลเข้าสู่ระบบที่บันทึกไว้ของ %1 แล้ว</translation>
    </message>
</context>
<context>
    <name>SecretStore</name>
    <message>
        <source>Access to the system keyring was denied</source>
        <translation>ถูกปฏิเสธการเข้าถึงที่เก็บรหัสผ่านของระบบ</translation>
    </message>
    <message>
        <source>No system keyring is available</source>
        <translation>ไม่มีที่เก็บรหัสผ่านของระบบ</translation>
    </message>
    <message>
        <source>The system keyring could not be used</source>
        <translation>ใช้ที่เก็บรหัสผ่านของระบบไม่ได้</translation>
    </message>
</context>
<context>
    <name>SettingsScreen</name>
    <message>
        <source>Profile Management</source>
        <translation>การจัดการโปรไฟล์</translation>
    </message>
    <message>
        <source>Add traveller</source>
        <translation>เพิ่มผู้เดินทาง</translation>
    </message>
    <message>
        <source>From a passport photo, by hand or from the zone&apos;s lines</source>
        <translation>จากรูปหนังสือเดินทาง กรอกเอง หรือจากบรรทัด MRZ</translation>
    </message>
    <message>
        <source>Manage profiles</source>
        <translation>จัดการโปรไฟล์</translation>
    </message>
    <message>
        <source>Choose the active profile, delete profiles</source>
        <translation>เลือกโปรไฟล์ที่ใช้ ลบโปรไฟล์</translation>
    </message>
    <message>
        <source>Join Community</source>
        <translation>เข้าร่วมชุมชน</translation>
    </message>
    <message>
        <source>Telegram Group</source>
        <translation>กลุ่ม Telegram</translation>
    </message>
    <message>
        <source>WeChat Group</source>
        <translation>กลุ่ม WeChat</translation>
    </message>
    <message>
        <source>Scan QR code to join</source>
        <translation>สแกนคิวอาร์โค้ดเพื่อเข้าร่วม</translation>
    </message>
    <message>
        <source>About Kelmor</source>
        <translation>เกี่ยวกับ Kelmor</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>เวอร์ชัน</translation>
    </message>
    <message>
        <source>Official Website</source>
        <translation>เว็บไซต์ทางการ</translation>
    </message>
    <message>
        <source>Privacy Policy</source>
        <translation>นโยบายความเป็นส่วนตัว</translation>
    </message>
    <message>
        <source>How we protect your data</source>
        <translation>วิธีที่เราปกป้องข้อมูลของคุณ</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>ภาษา</translation>
    </message>
    <message>
        <source>No profiles found</source>
        <translation>ไม่พบโปรไฟล์</translation>
    </message>
    <message>
        <source>Profiles created via MRZ scanning will appear here.</source>
        <translation>โปรไฟล์ที่สร้างจากการสแกน MRZ จะแสดงที่นี่</translation>
    </message>
    <message>
        <source>%1 • active</source>
        <comment>a profile&apos;s line in the list, then that it is the active one</comment>
        <translation>%1 • ใช้อยู่</translation>
    </message>
    <message>
        <source>Scan the QR code to join our WeChat community:</source>
        <translation>สแกนคิวอาร์โค้ดเพื่อเข้าร่วมชุมชน WeChat ของเรา:</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>ปิด</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>การตั้งค่า</translation>
    </message>
</context>
<context>
    <name>ShownDate</name>
    <message>
        <source>yyyy-MM-dd</source>
        <comment>the format of dates shown to the user, as QDate::toString reads it (M, MM, MMM, d, yyyy)</comment>
        <translation>d MMM yyyy</translation>
    </message>
</context>
<context>
    <name>TdacPageHooks</name>
    <message>
        <source>Could not save the TDAC phone: %1</source>
        <translation>บันทึกหมายเลขโทรศัพท์จาก TDAC ไม่ได้: %1</translation>
    </message>
    <message>
        <source>Saved TDAC phone to current profile</source>
        <translation>บันทึกหมายเลขโทรศัพท์จาก TDAC ลงโปรไฟล์นี้แล้ว</translation>
    </message>
</context>
<context>
    <name>TitleBar</name>
    <message>
        <source>Back</source>
        <translation>ย้อนกลับ</translation>
    </message>
</context>
<context>
    <name>TripBar</name>
    <message>
        <source>Trip</source>
        <translation>ทริป</translation>
    </message>
    <message>
        <source>New trip…</source>
        <translation>ทริปใหม่…</translation>
    </message>
    <message>
        <source>Edit trip…</source>
        <translation>แก้ไขทริป…</translation>
    </message>
    <message>
        <source>New or edit trip</source>
        <translation>สร้างหรือแก้ไขทริป</translation>
    </message>
    <message>
        <source>Next traveller</source>
        <translation>ผู้เดินทางคนถัดไป</translation>
    </message>
    <message>
        <source>Switch to the trip&apos;s next traveller</source>
        <translation>สลับไปยังผู้เดินทางคนถัดไปของทริป</translation>
    </message>
    <message>
        <source>No trip</source>
        <translation>ไม่มีทริป</translation>
    </message>
</context>
<context>
    <name>TripEditorScreen</name>
    <message>
        <source>Save</source>
        <translation>บันทึก</translation>
    </message>
    <message>
        <source>Name of the trip</source>
        <translation>ชื่อทริป</translation>
    </message>
    <message>
        <source>e.g. Bangkok, March</source>
        <translation>เช่น กรุงเทพฯ มีนาคม</translation>
    </message>
    <message>
        <source>Destination country</source>
        <translation>ประเทศปลายทาง</translation>
    </message>
    <message>
        <source>e.g. THA or Thailand</source>
        <translation>เช่น THA หรือ Thailand</translation>
    </message>
    <message>
        <source>Arrival</source>
        <translation>วันเดินทางถึง</translation>
    </message>
    <message>
        <source>Departure</source>
        <translation>วันเดินทางออก</translation>
    </message>
    <message>
        <source>Travelling by</source>
        <translation>เดินทางโดย</translation>
    </message>
    <message>
        <source>Air</source>
        <translation>ทางอากาศ</translation>
    </message>
    <message>
        <source>Land</source>
        <translation>ทางบก</translation>
    </message>
    <message>
        <source>Sea</source>
        <translation>ทางเรือ</translation>
    </message>
    <message>
        <source>Flight, vessel or vehicle number</source>
        <translation>เที่ยวบินหรือเลขที่พาหนะ</translation>
    </message>
    <message>
        <source>e.g. TG 931</source>
        <translation>เช่น TG 931</translation>
    </message>
    <message>
        <source>Country boarded in</source>
        <translation>ประเทศที่ขึ้นเครื่อง</translation>
    </message>
    <message>
        <source>e.g. D or Germany</source>
        <translation>เช่น D หรือ Germany</translation>
    </message>
    <message>
        <source>Airport or port boarded at</source>
        <translation>ท่าอากาศยานหรือท่าเรือที่ขึ้น</translation>
    </message>
    <message>
        <source>e.g. FRA</source>
        <translation>เช่น FRA</translation>
    </message>
    <message>
        <source>Purpose</source>
        <translation>วัตถุประสงค์</translation>
    </message>
    <message>
        <source>Holiday</source>
        <translation>ท่องเที่ยว</translation>
    </message>
    <message>
        <source>Business</source>
        <translation>ธุรกิจ</translation>
    </message>
    <message>
        <source>Meeting</source>
        <translation>ประชุม</translation>
    </message>
    <message>
        <source>Education</source>
        <translation>ศึกษา</translation>
    </message>
    <message>
        <source>Employment</source>
        <translation>ทำงาน</translation>
    </message>
    <message>
        <source>Medical</source>
        <translation>รักษาพยาบาล</translation>
    </message>
    <message>
        <source>Transit</source>
        <translation>เดินทางผ่าน</translation>
    </message>
    <message>
        <source>Visiting</source>
        <translation>เยี่ยมญาติหรือเพื่อน</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>อื่น ๆ</translation>
    </message>
    <message>
        <source>Staying at</source>
        <translation>ที่พัก</translation>
    </message>
    <message>
        <source>Hotel</source>
        <translation>โรงแรม</translation>
    </message>
    <message>
        <source>Hostel</source>
        <translation>โฮสเทล</translation>
    </message>
    <message>
        <source>Guest house</source>
        <translation>เกสต์เฮาส์</translation>
    </message>
    <message>
        <source>Friends or family</source>
        <translation>บ้านเพื่อนหรือญาติ</translation>
    </message>
    <message>
        <source>Apartment</source>
        <translation>อพาร์ตเมนต์</translation>
    </message>
    <message>
        <source>Name of the place</source>
        <translation>ชื่อที่พัก</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>ที่อยู่</translation>
    </message>
    <message>
        <source>Sub-district</source>
        <translation>ตำบล/แขวง</translation>
    </message>
    <message>
        <source>District</source>
        <translation>อำเภอ/เขต</translation>
    </message>
    <message>
        <source>City</source>
        <translation>เมือง</translation>
    </message>
    <message>
        <source>Province or state</source>
        <translation>จังหวัดหรือรัฐ</translation>
    </message>
    <message>
        <source>Post code</source>
        <translation>รหัสไปรษณีย์</translation>
    </message>
    <message>
        <source>Countries visited in the last 14 days</source>
        <translation>ประเทศที่ไปใน 14 วันที่ผ่านมา</translation>
    </message>
    <message>
        <source>e.g. VNM, KHM</source>
        <translation>เช่น VNM, KHM</translation>
    </message>
    <message>
        <source>Travellers</source>
        <translation>ผู้เดินทาง</translation>
    </message>
    <message>
        <source>Travellers (drag to order)</source>
        <translation>ผู้เดินทาง (ลากเพื่อจัดลำดับ)</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>ยกเลิก</translation>
    </message>
    <message>
        <source>New Trip</source>
        <translation>ทริปใหม่</translation>
    </message>
    <message>
        <source>Edit Trip</source>
        <translation>แก้ไขทริป</translation>
    </message>
    <message>
        <source>Not given</source>
        <translation>ไม่ระบุ</translation>
    </message>
    <message>
        <source>Required</source>
        <translation>ต้องกรอก</translation>
    </message>
    <message>
        <source>This trip was deleted meanwhile; it was not saved.</source>
        <translation>ทริปนี้ถูกลบไประหว่างนั้น จึงไม่ได้บันทึก</translation>
    </message>
</context>
<context>
    <name>TripFieldRules</name>
    <message>
        <source>A flight number such as TG 931</source>
        <translation>เลขที่เที่ยวบิน เช่น TG 931</translation>
    </message>
    <message>
        <source>A country code such as THA, or its name</source>
        <translation>รหัสประเทศ เช่น THA หรือชื่อประเทศ</translation>
    </message>
    <message>
        <source>The arrival is in the past</source>
        <translation>วันเดินทางถึงผ่านไปแล้ว</translation>
    </message>
    <message>
        <source>The departure comes before the arrival</source>
        <translation>วันเดินทางออกอยู่ก่อนวันเดินทางถึง</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Kelmor is already running with this data folder</source>
        <translation>Kelmor เปิดอยู่แล้วโดยใช้โฟลเดอร์ข้อมูลนี้</translation>
    </message>
    <message>
        <source>%1

The file was left untouched. Move it aside or restore a backup, then start Kelmor again.</source>
        <translation>%1

ไฟล์นี้ยังอยู่ตามเดิม ย้ายไฟล์ไปไว้ที่อื่นหรือกู้คืนจากไฟล์สำรอง แล้วเปิด Kelmor อีกครั้ง</translation>
    </message>
</context>
<context>
    <name>runFromUi</name>
    <message>
        <source>An unexpected error occurred.</source>
        <translation>เกิดข้อผิดพลาดที่ไม่คาดคิด</translation>
    </message>
</context>
</TS>
