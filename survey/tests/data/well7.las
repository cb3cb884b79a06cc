~VERSION INFORMATION
 VERS.                 2.0 :   CWLS LOG ASCII STANDARD - VERSION 2.0
 WRAP.                  NO :   ONE LINE PER DEPTH STEP
~WELL INFORMATION
 STRT.M              120.5 :
 STOP.M              123.5 :
 STEP.M                1.0 :
 NULL.             -999.25 :   NULL VALUE
 WELL.              WELL 7 :
~CURVE INFORMATION
 DEPT.M                    :   1  DEPTH
 GR  .GAPI                 :   2  GAMMA RAY
 RHOB.K/M3                 :   3  BULK DENSITY
 RES .OHMM                 :   4  RESISTIVITY
~A  DEPTH     GR       RHOB      RES
-120.5     -999.25    2.31    12.5
121.5      -999.245   2.35	   -9999
122.5      -999.2     -9999.5  15,5
123.5      45.0       2.40     -999.255
